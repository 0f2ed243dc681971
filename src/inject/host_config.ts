// Replaced by the host, when it injects the scripts, with this start's call key, the service URL
// given at start (empty when none was) and, from a host that injects into documents of every
// origin (WebView2), the private origin the scripts belong to.
export interface HostConfig {
  key: string;
  serviceUrl: string;
  origin?: string;
}
declare const __QUILLO_HOST_CONFIG__: HostConfig;
export const hostConfig: HostConfig = __QUILLO_HOST_CONFIG__;

// Whether this document may hold the key: the top-level page of the private origin, where the host
// names one. Anywhere else the scripts install nothing.
export function onPrivateOrigin(): boolean {
  if (hostConfig.origin === undefined) return true;
  return window.top === window && location.origin === hostConfig.origin;
}
