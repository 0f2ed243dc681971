// Client error reporting: every report goes to the service in the background and is never awaited.
import { cachedMe } from "./account";
import { normalizeEmail } from "./api-rules";
import { AUTH_BASE_URL } from "./base-url";
import { $ } from "./dom";
import { buildErrorReport, rejectionDescription, uncaughtErrorDescription, type ErrorDescription } from "./error-report";

export type { ErrorDescription };

/** The snapshot's address, else a valid address typed into the sign-in dialog, else empty. */
export function currentMonitoringEmail(): string {
  if (cachedMe.email) return cachedMe.email;
  return normalizeEmail($<HTMLInputElement>("#authEmail")?.value) ?? "";
}

/** Sends one report; a report that cannot be built or sent is dropped without a trace. */
export async function reportFrontendError(description: ErrorDescription = {}): Promise<void> {
  try {
    const report = buildErrorReport(description, location.href, currentMonitoringEmail());
    const body = JSON.stringify(report);
    const url = AUTH_BASE_URL + "/api/monitoring/frontend-error";
    if (typeof navigator.sendBeacon === "function") {
      navigator.sendBeacon(url, new Blob([body], { type: "application/json" }));
      return;
    }
    // Keep-alive lets the report outlive a closing page; the answer is never read.
    void fetch(url, { method: "POST", headers: { "Content-Type": "application/json" }, body, keepalive: true }).catch(
      () => undefined,
    );
  } catch {
    // Reporting must never become a failure of its own.
  }
}

/** Attached before any other handler so that a failure in any later step is reported. */
export function attachWindowErrorHandlers(): void {
  window.addEventListener("error", (event) => {
    void reportFrontendError(uncaughtErrorDescription(event, location.pathname));
  });
  window.addEventListener("unhandledrejection", (event) => {
    void reportFrontendError(rejectionDescription(event.reason, location.pathname));
  });
}
