// Decisions of the recorder and its panel, free of the page: recording types, file names, the
// elapsed time and the status row.
import type { I18nKey } from "../core/texts";

const SAFARI_TYPES = ["audio/mp4;codecs=mp4a.40.2", "audio/mp4", "audio/aac", "audio/webm;codecs=opus", "audio/webm"];
const OTHER_TYPES = [
  "video/webm;codecs=vp9,opus",
  "video/webm;codecs=vp8,opus",
  "video/webm",
  "audio/webm;codecs=opus",
  "audio/webm",
  "audio/ogg;codecs=opus",
  "audio/mp4;codecs=mp4a.40.2",
  "audio/mp4",
  "audio/aac",
];

/** One list for both kinds elsewhere: an audio-only recording normally carries a video/webm type. */
export function recordingMimeTypes(safari: boolean): string[] {
  return [...(safari ? SAFARI_TYPES : OTHER_TYPES)];
}

/** The first supported type; the first of the list without a test; empty when none is supported. */
export function chooseRecordingMimeType(types: string[], isTypeSupported: ((type: string) => boolean) | null): string {
  if (!isTypeSupported) return types[0] ?? "";
  return types.find((type) => isTypeSupported(type)) ?? "";
}

export function recordingFileExtension(mimeType: string): string {
  const type = mimeType.toLowerCase();
  if (type.includes("mp4")) return "mp4";
  if (type.includes("ogg")) return "ogg";
  if (type.includes("aac")) return "aac";
  return "webm";
}

/** e.g. meeting-audio-2026-04-03T10-15-30-123Z.webm */
export function finishedRecordingName(kind: string, mimeType: string, now: Date): string {
  const stamp = now.toISOString().replace(/[:.]/g, "-");
  return `${kind === "video" ? "meeting-video" : "meeting-audio"}-${stamp}.${recordingFileExtension(mimeType)}`;
}

/** Minutes keep every digit they need: 100 minutes read 100:00. */
export function formatMeetingElapsed(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  const minutes = String(Math.floor(seconds / 60)).padStart(2, "0");
  return `${minutes}:${String(seconds % 60).padStart(2, "0")}`;
}

export interface PanelFacts {
  supported: boolean;
  starting: boolean;
  recording: boolean;
  paused: boolean;
  stopping: boolean;
  /** The queue and the stop are being sent after the recording ended. */
  closing: boolean;
  connectionLost: boolean;
  /** Retries ended without an answer; the user may try again. */
  stalled: boolean;
  finalizing: boolean;
  uploadError: string;
  sessionOpen: boolean;
  ready: boolean;
}

/** The status row that applies first: a dictionary key, the fixed requesting text, or the error. */
export type StatusRow =
  | { kind: "key"; key: I18nKey; withElapsed?: boolean }
  | { kind: "requesting" }
  | { kind: "error"; text: string };

export function recordStatusRow(facts: PanelFacts): StatusRow {
  if (!facts.supported) return { kind: "key", key: "err_record_unsupported" };
  if (facts.starting) return { kind: "requesting" };
  if (facts.recording) return { kind: "key", key: facts.paused ? "record_paused" : "record_recording", withElapsed: true };
  if (facts.connectionLost && (facts.stopping || facts.closing)) return { kind: "key", key: "record_connection_lost" };
  if (facts.stopping) return { kind: "key", key: "record_finalizing_chunk" };
  if (facts.finalizing) return { kind: "key", key: "record_processing" };
  if (facts.uploadError) return { kind: "error", text: facts.uploadError };
  if (facts.stalled) return { kind: "key", key: "record_upload_stalled" };
  if (facts.closing) return { kind: "key", key: "record_uploading" };
  // Nothing runs for this session: only the user's submit (or a new start) moves it on.
  if (facts.sessionOpen && !facts.ready) return { kind: "key", key: "record_unfinished" };
  if (facts.ready) return { kind: "key", key: "record_ready" };
  return { kind: "key", key: "record_idle" };
}

export function requestingAccessText(lang: string): string {
  if (lang === "ru") return "Запрашиваем доступ к записи...";
  if (lang === "kk") return "Жазуға рұқсат сұралып жатыр...";
  return "Requesting recording access...";
}

/** The message of a failed start, from the error's name and message. */
export function startFailureKey(err: unknown): I18nKey {
  const fields = (err ?? {}) as { name?: unknown; message?: unknown };
  if (fields.message === "no_audio") return "err_record_no_audio";
  if (fields.name === "NotAllowedError" || fields.name === "PermissionDeniedError") return "err_record_permissions";
  return "err_record_start_failed";
}

export function startFailureIssue(detail: string): "record_permission" | "network" | null {
  if (detail.includes("NotAllowedError") || detail.includes("Permission")) return "record_permission";
  if (detail.includes("Load failed") || detail.includes("Failed to fetch")) return "network";
  return null;
}
