// Decisions of the recording upload session, free of the page: retries, chunk names, diagnostic
// texts and the stored draft.
import type { RecordKind } from "./state";

export const MIN_MEETING_CHUNK_BYTES = 1024;
export const RECORDING_RETRY_STEP_MS = 350;
export const MEETING_DIAGNOSTICS_LIMIT = 100;

const RETRIABLE_STATUSES = new Set([408, 409, 425, 429]);
const RETRIABLE_NETWORK_FRAGMENTS = ["Failed to fetch", "NetworkError when attempting to fetch resource", "Network request failed"];

export function isRetriableRecordingStatus(status: number): boolean {
  return RETRIABLE_STATUSES.has(status) || status >= 500;
}

/**
 * How long a chunk request may go unanswered before it counts as a lost connection: a minute, plus
 * the time the chunk takes at 32 KB/s, so that a slow but moving upload is never cut.
 */
export function chunkRequestTimeoutMs(bytes: number): number {
  return 60_000 + Math.ceil(bytes / 32);
}

export function isRetriableRecordingError(err: unknown): boolean {
  if ((err as { name?: unknown } | null)?.name === "TimeoutError") return true;
  const message = (err as { message?: unknown } | null)?.message;
  if (typeof message !== "string") return false;
  return message === "Load failed" || RETRIABLE_NETWORK_FRAGMENTS.some((fragment) => message.includes(fragment));
}

/** Statuses no later attempt can change: the request itself, its rights or its session are refused. */
export function isPermanentRecordingStatus(status: number): boolean {
  return status >= 400 && status < 500 && !isRetriableRecordingStatus(status);
}

/** The HTTP status a failed session request carries, or null for a network failure. */
export function recordingErrorStatus(err: unknown): number | null {
  const status = (err as { status?: unknown } | null)?.status;
  return typeof status === "number" ? status : null;
}

export const MEETING_RETRY_FIRST_WAIT_MS = 1000;
export const MEETING_RETRY_MAX_WAIT_MS = 30_000;
/** How long the queue keeps trying by itself once the recording has stopped. */
export const MEETING_RETRY_AFTER_STOP_MS = 10 * 60_000;

/** The wait after the n-th failed round in a row: doubling from 1 s, never above 30 s. */
export function meetingRetryWait(failures: number): number {
  const doubled = MEETING_RETRY_FIRST_WAIT_MS * 2 ** Math.max(0, Math.min(failures - 1, 16));
  return Math.min(MEETING_RETRY_MAX_WAIT_MS, doubled);
}

/**
 * A session id that can stand as one path segment once encoded; null otherwise. "." and ".." would
 * be taken as path steps even encoded, and an id from storage may hold anything.
 */
export function safeSessionId(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const id = value.trim();
  if (!id || id.length > 256 || id === "." || id === ".." || /[\u0000-\u001f\u007f]/.test(id)) return null;
  return id;
}

export function sessionPath(sessionId: string, action: string): string {
  return `/api/recordings/${encodeURIComponent(sessionId)}/${action}`;
}

/** The attempt count of `meta.retries`: at least 1, and 1 when it is not a number. */
export function recordingAttempts(retries: unknown): number {
  return typeof retries === "number" && Number.isFinite(retries) ? Math.max(1, Math.floor(retries)) : 1;
}

const CHUNK_EXTENSIONS: Array<[string, string]> = [
  ["mp4", "mp4"],
  ["ogg", "ogg"],
  ["mpeg", "mp3"],
  ["wav", "wav"],
  ["aac", "aac"],
];

export function meetingChunkFilename(kind: RecordKind, chunkIndex: number, mimeType: string): string {
  const type = mimeType.toLowerCase();
  const extension = CHUNK_EXTENSIONS.find(([fragment]) => type.includes(fragment))?.[1] ?? "webm";
  const prefix = kind === "video" ? "meeting-video" : "meeting-audio";
  return `${prefix}-chunk-${String(chunkIndex).padStart(6, "0")}.${extension}`;
}

export function meetingDiagnosticDetails(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  try {
    const json = JSON.stringify(value);
    return json === undefined ? String(value) : json;
  } catch {
    return String(value);
  }
}

/** "Name: message", with the detail standing in for a missing message. */
export function describeMeetingError(err: unknown): string {
  if (err === null || err === undefined) return "Unknown error";
  const fields = typeof err === "object" || typeof err === "function" ? (err as Record<string, unknown>) : {};
  const parts: string[] = [];
  const name = fields.name;
  const message = fields.message;
  if (typeof name === "string" && name) parts.push(name);
  if (typeof message === "string" && message) parts.push(message);
  else if (fields.detail !== undefined && fields.detail !== null) parts.push(meetingDiagnosticDetails(fields.detail));
  if (parts.length === 0) parts.push(meetingDiagnosticDetails(err));
  return parts.join(": ");
}

export function diagnosticMessage(baseMessage: string, prefix: string, detail: string): string {
  return detail ? `${baseMessage} ${prefix}: ${detail}` : baseMessage;
}

/** The runtime issue a failed session request raises, if any. */
export function uploadErrorIssue(detail: string): "record_session" | "network" | null {
  if (detail.includes("Recording session not found")) return "record_session";
  if (detail.includes("Load failed") || detail.includes("Failed to fetch")) return "network";
  return null;
}

export interface ChunkStatusFacts {
  uploaded: number;
  pending: number;
  ready: boolean;
  progressLabel: string;
  savedLabel: string;
  diagPrefix: string;
  latestDiagnostic: string;
}

export function chunkProgressText(facts: ChunkStatusFacts): string {
  let text = `${facts.progressLabel}: ${facts.uploaded}`;
  if (facts.pending > 0) text += ` • pending: ${facts.pending}`;
  if (facts.ready) text += ` • ${facts.savedLabel}`;
  else if (facts.latestDiagnostic) text += ` • ${facts.diagPrefix}: ${facts.latestDiagnostic}`;
  return text;
}

export const DRAFT_KEYS = {
  sessionId: "ts_recording_session_id",
  accessToken: "ts_recording_access_token",
  ready: "ts_recording_ready",
  uploadedChunks: "ts_recording_uploaded_chunks",
  kind: "ts_recording_kind",
} as const;

export interface MeetingDraft {
  sessionId: string;
  accessToken: string;
  ready: boolean;
  uploadedChunks: number;
  kind: RecordKind;
}

/** The stored draft, or null unless both the id and the token are there. */
export function parseMeetingDraft(read: (key: string) => string | null): MeetingDraft | null {
  const sessionId = (read(DRAFT_KEYS.sessionId) ?? "").trim();
  const accessToken = (read(DRAFT_KEYS.accessToken) ?? "").trim();
  if (!sessionId || !accessToken) return null;
  const uploaded = Number(read(DRAFT_KEYS.uploadedChunks));
  return {
    sessionId,
    accessToken,
    ready: read(DRAFT_KEYS.ready) === "1",
    uploadedChunks: Number.isFinite(uploaded) ? Math.max(0, uploaded) : 0,
    kind: (read(DRAFT_KEYS.kind) ?? "").trim().toLowerCase() === "video" ? "video" : "audio",
  };
}
