// Entry of the page's main script.
export {};
