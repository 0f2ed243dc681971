// The stand-in programmed to fail about 30 % of the page's requests: uploads and verifications by
// dropping the connection, everything else with a 503.
import type { Page } from "@playwright/test";
import type { DevService } from "../../devservice-process";

export const FAILURE_SHARE = 0.3;

/**
 * The first matching fault decides, so each request fails once in about three, one way only. With a
 * seed every rule rolls its own replayable sequence; without one the failures differ on every run.
 */
export async function failThirtyPercent(devservice: DevService, seed?: number): Promise<void> {
  const dropped = ["/api/file-uploads/*/chunk", "/api/recordings/*/chunk", "/api/transcribe/**", "/api/auth/verify"];
  for (const path of dropped) await devservice.fault({ method: "POST", path, drop: true, probability: FAILURE_SHARE, seed });
  await devservice.fault({ path: "/api/**", status: 503, detail: "Service overloaded", probability: FAILURE_SHARE, seed });
}

/** How many of the page's service requests the stand-in failed on purpose. */
export async function faultedRequests(devservice: DevService): Promise<number> {
  return (await devservice.requests("/api/")).filter((request) => request.fault !== null).length;
}

/** Collects what the page throws or leaves rejected, from the first navigation on. */
export function watchPageErrors(page: Page): string[] {
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  return errors;
}
