// The four endpoints of a recording session, each through one request helper with retries.
import { AUTH_BASE_URL, getStoredToken, storedAuthHeader, throwApiError } from "../core/api";
import { pushMeetingDiagnostic } from "./diagnostics";
import { RECORDING_RETRY_STEP_MS, isRetriableRecordingError, isRetriableRecordingStatus, recordingAttempts } from "./session-rules";
import { meetingSessionAccessToken, type RecordKind } from "./state";
import type { TranscriptionAnswer } from "../workflows/api-upload";

export interface RecordingRequestMeta {
  retries?: number;
  title?: string;
  route?: string;
}

export function waitMs(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export async function fetchRecordingWithRetry(url: string, options: RequestInit, meta: RecordingRequestMeta = {}): Promise<Response> {
  const attempts = recordingAttempts(meta.retries);
  const title = meta.title || "Recording request failed";
  const route = meta.route || url;
  for (let attempt = 1; ; attempt += 1) {
    const last = attempt >= attempts;
    try {
      const response = await fetch(url, options);
      if (response.ok) return response;
      if (isRetriableRecordingStatus(response.status) && !last) {
        pushMeetingDiagnostic("warn", "recording_request_retry", `${route} status=${response.status} attempt=${attempt}`);
        await waitMs(RECORDING_RETRY_STEP_MS * attempt);
        continue;
      }
      await throwApiError(response, { title, route });
    } catch (err) {
      if (last || !isRetriableRecordingError(err)) throw err;
      const message = (err as { message?: unknown }).message;
      pushMeetingDiagnostic("warn", "recording_request_retry", `${route} network attempt=${attempt}`, { message });
      await waitMs(RECORDING_RETRY_STEP_MS * attempt);
    }
  }
}

/** Bearer when signed in, else the session's access token; never both. */
export function recordingSessionHeaders(): Record<string, string> {
  if (getStoredToken()) return storedAuthHeader();
  return meetingSessionAccessToken ? { "X-Recording-Access-Token": meetingSessionAccessToken } : {};
}

const recordingUrl = (path: string): string => AUTH_BASE_URL + path;
const sessionPath = (sessionId: string, action: string): string => `/api/recordings/${sessionId}/${action}`;

export interface RecordingStartAnswer {
  session_id?: string | null;
  access_token?: string | null;
}

export async function apiRecordingStart(mode: RecordKind): Promise<RecordingStartAnswer> {
  const route = "/api/recordings/start";
  const response = await fetchRecordingWithRetry(
    recordingUrl(route),
    { method: "POST", headers: { ...storedAuthHeader(), "Content-Type": "application/json" }, body: JSON.stringify({ mode }) },
    { retries: 2, title: "Recording start failed", route },
  );
  return response.json();
}

export async function apiRecordingUploadChunk(sessionId: string, chunkIndex: number, blob: Blob, filename: string): Promise<void> {
  const route = sessionPath(sessionId, "chunk");
  const form = new FormData();
  form.append("file", new File([blob], filename, { type: blob.type || "application/octet-stream" }));
  form.append("chunk_index", String(chunkIndex));
  await fetchRecordingWithRetry(
    recordingUrl(route),
    { method: "POST", headers: recordingSessionHeaders(), body: form },
    { retries: 3, title: "Recording chunk upload failed", route },
  );
}

export async function apiRecordingStop(sessionId: string): Promise<void> {
  const route = sessionPath(sessionId, "stop");
  await fetchRecordingWithRetry(
    recordingUrl(route),
    { method: "POST", headers: recordingSessionHeaders() },
    { retries: 3, title: "Recording stop failed", route },
  );
}

export async function apiRecordingFinalize(sessionId: string, sendEmail: boolean, sendAudio: boolean): Promise<TranscriptionAnswer> {
  const route = sessionPath(sessionId, "finalize");
  const response = await fetchRecordingWithRetry(
    recordingUrl(route),
    {
      method: "POST",
      headers: { ...recordingSessionHeaders(), "Content-Type": "application/json" },
      body: JSON.stringify({ send_email: sendEmail, send_audio: sendAudio }),
    },
    { retries: 3, title: "Recording finalize failed", route },
  );
  return response.json();
}
