// Usage events for the analytics tags. Strictly best-effort: nothing here may disturb a flow.
import {
  authSuccessEvent,
  transcriptionAttemptEvent,
  transcriptionErrorEvent,
  transcriptionSuccessEvent,
  type DataLayerEvent,
  type TranscriptionFailure,
  type TranscriptionOutcome,
  type TranscriptionRun,
} from "./analytics-rules";

type AnalyticsWindow = Window & { dataLayer?: unknown[]; fbq?: unknown };

function pushEvent(build: () => DataLayerEvent): void {
  try {
    const target = window as AnalyticsWindow;
    target.dataLayer = target.dataLayer || [];
    target.dataLayer.push(build());
  } catch {
    // A broken data layer loses the event, never the flow.
  }
}

/** The pixel's sign-up lead; only when the pixel's function is on the page. */
export function trackLeadEvent(): void {
  try {
    const { fbq } = window as AnalyticsWindow;
    if (typeof fbq === "function") fbq("track", "Lead");
  } catch {
    // The pixel's own failure stays with the pixel.
  }
}

export function trackAuthSuccess(isNewUser: boolean): void {
  pushEvent(() => authSuccessEvent(isNewUser));
}

export function trackTranscriptionAttempt(run: TranscriptionRun): void {
  pushEvent(() => transcriptionAttemptEvent(run));
}

export function trackTranscriptionSuccess(outcome: TranscriptionOutcome): void {
  pushEvent(() => transcriptionSuccessEvent(outcome));
}

export function trackTranscriptionError(failure: TranscriptionFailure): void {
  pushEvent(() => transcriptionErrorEvent(failure));
}
