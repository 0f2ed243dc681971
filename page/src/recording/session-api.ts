// The four endpoints of a recording session, each through one request helper with retries.
import { AUTH_BASE_URL, getStoredToken, storedAuthHeader, throwApiError } from "../core/api";
import { pushMeetingDiagnostic } from "./diagnostics";
import {
  RECORDING_RETRY_STEP_MS,
  chunkRequestTimeoutMs,
  isRetriableRecordingError,
  isRetriableRecordingStatus,
  recordingAttempts,
  recordingErrorStatus,
  sessionPath,
} from "./session-rules";
import * as state from "./state";
import type { RecordKind } from "./state";
import type { TranscriptionAnswer } from "../workflows/upload-api";

export interface RecordingRequestMeta {
  retries?: number;
  title?: string;
  route?: string;
  /** An attempt unanswered this long is given up as a lost connection. */
  timeoutMs?: number;
}

export function waitMs(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/**
 * A fetch that ends with a TimeoutError when no answer comes in `timeoutMs`: a connection that
 * stalls without closing would otherwise hold the request, and everything queued behind it, for ever.
 */
async function fetchWithin(url: string, options: RequestInit, timeoutMs: number | undefined): Promise<Response> {
  if (timeoutMs === undefined) return fetch(url, options);
  const attempt = new AbortController();
  const outer = options.signal;
  const forward = () => attempt.abort(outer?.reason);
  if (outer?.aborted) forward();
  outer?.addEventListener("abort", forward);
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    attempt.abort();
  }, timeoutMs);
  try {
    return await fetch(url, { ...options, signal: attempt.signal });
  } catch (err) {
    if (timedOut) throw new DOMException(`no answer within ${Math.round(timeoutMs / 1000)} s`, "TimeoutError");
    throw err;
  } finally {
    clearTimeout(timer);
    outer?.removeEventListener("abort", forward);
  }
}

export async function fetchRecordingWithRetry(url: string, options: RequestInit, meta: RecordingRequestMeta = {}): Promise<Response> {
  const attempts = recordingAttempts(meta.retries);
  const title = meta.title || "Recording request failed";
  const route = meta.route || url;
  for (let attempt = 1; ; attempt += 1) {
    const last = attempt >= attempts;
    try {
      const response = await fetchWithin(url, options, meta.timeoutMs);
      if (response.ok) return response;
      if (isRetriableRecordingStatus(response.status) && !last) {
        pushMeetingDiagnostic("warn", "recording_request_retry", `${route} status=${response.status} attempt=${attempt}`);
        await waitMs(RECORDING_RETRY_STEP_MS * attempt);
        continue;
      }
      // The status travels with the error: the queue tells a refusal from an outage by it.
      await throwApiError(response, { title, route }).catch((err: Error) => {
        throw Object.assign(err, { status: response.status });
      });
    } catch (err) {
      if (last || !isRetriableRecordingError(err)) throw err;
      const message = (err as { message?: unknown }).message;
      pushMeetingDiagnostic("warn", "recording_request_retry", `${route} network attempt=${attempt}`, { message });
      await waitMs(RECORDING_RETRY_STEP_MS * attempt);
    }
  }
}

/** Bearer when signed in, unless the service refused it for this session; else the access token. Never both. */
export function recordingSessionHeaders(): Record<string, string> {
  if (getStoredToken() && !state.meetingBearerRefused) return storedAuthHeader();
  const token = state.meetingSessionAccessToken;
  return token ? { "X-Recording-Access-Token": token } : {};
}

const recordingUrl = (path: string): string => AUTH_BASE_URL + path;

/**
 * A session request; when the service refuses a stored sign-in token (say, one that expired), the
 * session's own access token is tried, and used from then on.
 */
async function sessionRequest(
  route: string,
  init: (headers: Record<string, string>) => RequestInit,
  meta: RecordingRequestMeta,
): Promise<Response> {
  const usedBearer = Boolean(getStoredToken()) && !state.meetingBearerRefused;
  try {
    return await fetchRecordingWithRetry(recordingUrl(route), init(recordingSessionHeaders()), meta);
  } catch (err) {
    if (!usedBearer || recordingErrorStatus(err) !== 401 || !state.meetingSessionAccessToken) throw err;
    state.setMeetingBearerRefused(true);
    pushMeetingDiagnostic("warn", "bearer_refused", `${route} status=401; the session's access token is used instead`);
    return fetchRecordingWithRetry(recordingUrl(route), init(recordingSessionHeaders()), meta);
  }
}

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

/** `signal` ends the request when the session is forgotten (a reset, a sign-out). */
export async function apiRecordingUploadChunk(sessionId: string, chunkIndex: number, blob: Blob, filename: string, signal?: AbortSignal): Promise<void> {
  const route = sessionPath(sessionId, "chunk");
  const form = new FormData();
  form.append("file", new File([blob], filename, { type: blob.type || "application/octet-stream" }));
  form.append("chunk_index", String(chunkIndex));
  await sessionRequest(route, (headers) => ({ method: "POST", headers, body: form, signal }), {
    retries: 3,
    title: "Recording chunk upload failed",
    route,
    timeoutMs: chunkRequestTimeoutMs(blob.size),
  });
}

export async function apiRecordingStop(sessionId: string, signal?: AbortSignal): Promise<void> {
  const route = sessionPath(sessionId, "stop");
  await sessionRequest(route, (headers) => ({ method: "POST", headers, signal }), { retries: 3, title: "Recording stop failed", route });
}

export async function apiRecordingFinalize(sessionId: string, sendEmail: boolean, sendAudio: boolean): Promise<TranscriptionAnswer> {
  const route = sessionPath(sessionId, "finalize");
  const body = JSON.stringify({ send_email: sendEmail, send_audio: sendAudio });
  const response = await sessionRequest(
    route,
    (headers) => ({ method: "POST", headers: { ...headers, "Content-Type": "application/json" }, body }),
    { retries: 3, title: "Recording finalize failed", route },
  );
  return response.json();
}
