// The data-layer events of the page, built exactly as the tag manager expects them.

export type DataLayerEvent = Record<string, string | boolean>;

export interface TranscriptionRun {
  mode?: string | null;
  background?: unknown;
}

export interface TranscriptionOutcome extends TranscriptionRun {
  sendEmail?: unknown;
  sendAudio?: unknown;
  transcriptId?: unknown;
}

export interface TranscriptionFailure extends TranscriptionRun {
  errorType?: string | null;
  errorMessage?: unknown;
}

const ERROR_MESSAGE_LIMIT = 120;

function runFields(run: TranscriptionRun): DataLayerEvent {
  return { transcription_mode: run.mode || "unknown", background: Boolean(run.background) };
}

/** The message as text, at most 120 characters; a character is never split in half. */
export function cutErrorMessage(message: unknown): string {
  if (message === null || message === undefined) return "";
  return Array.from(String(message)).slice(0, ERROR_MESSAGE_LIMIT).join("");
}

export function authSuccessEvent(isNewUser: unknown): DataLayerEvent {
  const isNew = Boolean(isNewUser);
  return {
    event: "auth_success",
    auth_method: "email_otp",
    auth_intent: isNew ? "sign_up" : "login",
    user_status: isNew ? "new" : "returning",
  };
}

export function transcriptionAttemptEvent(run: TranscriptionRun): DataLayerEvent {
  return { event: "transcription_attempt", ...runFields(run) };
}

export function transcriptionSuccessEvent(outcome: TranscriptionOutcome): DataLayerEvent {
  const id = outcome.transcriptId;
  return {
    event: "transcription_success",
    ...runFields(outcome),
    send_email: Boolean(outcome.sendEmail),
    send_audio: Boolean(outcome.sendAudio),
    transcript_id_present: id !== null && id !== undefined && id !== "",
  };
}

export function transcriptionErrorEvent(failure: TranscriptionFailure): DataLayerEvent {
  return {
    event: "transcription_error",
    ...runFields(failure),
    error_type: failure.errorType || "unknown",
    error_message: cutErrorMessage(failure.errorMessage),
  };
}
