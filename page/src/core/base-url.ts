// The base URL of every service call, fixed when the page loads.
import { resolveBaseUrl } from "./api-rules";

function storedBaseUrl(): string | null {
  try {
    return localStorage.getItem("ts_base_url");
  } catch {
    return null;
  }
}

/** A service URL given to the desktop host at start wins over the one of the settings file. */
function configuredServiceUrl(): string {
  const hostUrl = (window as { __QUILLO_SERVICE_URL__?: unknown }).__QUILLO_SERVICE_URL__;
  if (typeof hostUrl === "string" && hostUrl) return hostUrl;
  return QUILLO_SETTINGS.serviceUrl;
}

export const AUTH_BASE_URL = resolveBaseUrl(storedBaseUrl(), configuredServiceUrl(), location.origin);
