// Desktop-integration script: runs last, and only does something inside the host.
export {};
