// Replaced by the host, when it injects the scripts, with this start's call key, the service URL
// given at start (empty when none was), from a host that injects into documents of every origin
// (WebView2), the private origin the scripts belong to, and from a host that knows them, the
// media it offers the page.
export interface HostMedia {
  // The label of the input device that carries what the computer plays; empty when none.
  systemSound: string;
  // Whether screen capture can work on this system.
  screenCast: boolean;
}
export interface HostConfig {
  key: string;
  serviceUrl: string;
  origin?: string;
  media?: HostMedia;
}
declare const __QUILLO_HOST_CONFIG__: HostConfig;
export const hostConfig: HostConfig = __QUILLO_HOST_CONFIG__;

// Whether this document may hold the key: the top-level page of the private origin, where the host
// names one. Anywhere else the scripts install nothing.
export function onPrivateOrigin(): boolean {
  if (hostConfig.origin === undefined) return true;
  return window.top === window && location.origin === hostConfig.origin;
}
