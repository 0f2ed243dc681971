// Service API conventions (base URL, bearer token, error messages) and the account endpoints.
import { SIGNED_OUT, type AccountSnapshot } from "./account";
import { MALFORMED_ANSWER, parseApiErrorResponse, pathSegment } from "./api-rules";
import { AUTH_BASE_URL } from "./base-url";
import { reportFrontendError } from "./monitoring";

export { AUTH_BASE_URL };
export { normalizeEmail, parseApiErrorResponse, pathSegment } from "./api-rules";

/** The Service error: a plain error whose message is the only thing callers look at. */
export function serviceError(message: string): Error {
  return new Error(message);
}

/** The stored bearer token, or null when there is none or the storage cannot be read. */
export function getStoredToken(): string | null {
  try {
    return localStorage.getItem("ts_token") || null;
  } catch {
    return null;
  }
}

/**
 * Token policy "required": the Authorization header, or the Service error "Auth required"
 * before any request is made.
 */
export function requiredAuthHeader(): Record<string, string> {
  const token = getStoredToken();
  if (!token) throw serviceError("Auth required");
  return { Authorization: "Bearer " + token };
}

/** Token policy "sent when stored": the Authorization header only when a token is stored. */
export function storedAuthHeader(): Record<string, string> {
  const token = getStoredToken();
  return token ? { Authorization: "Bearer " + token } : {};
}

export interface ApiErrorDescription {
  title: string;
  route: string;
  userEmail?: string;
  context?: Record<string, unknown>;
}

function reportAndRaise(status: number, message: string, description: ApiErrorDescription): never {
  void reportFrontendError({
    title: description.title,
    message,
    route: description.route,
    statusCode: status,
    userEmail: description.userEmail,
    context: description.context ?? {},
  });
  throw serviceError(message);
}

/** Reports a failed answer without waiting and raises its Service error. */
export async function throwApiError(response: Response, description: ApiErrorDescription): Promise<never> {
  return reportAndRaise(response.status, await parseApiErrorResponse(response), description);
}

/** A 2xx answer that lacks what the call needs is a failure too: nothing of it is used. */
function throwMalformedAnswer(response: Response, missing: string, description: ApiErrorDescription): never {
  return reportAndRaise(response.status, `${MALFORMED_ANSWER}: no ${missing}`, description);
}

/** An identifier of the answer that the page will send back: a non-empty text or a number. */
function identifierOf(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return typeof value === "string" && value !== "" ? value : null;
}

/** POSTs one JSON object; a network failure reaches the caller unchanged. */
export function postJson(path: string, body: unknown, headers: Record<string, string> = {}): Promise<Response> {
  return fetch(AUTH_BASE_URL + path, {
    method: "POST",
    headers: { ...headers, "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
}

export async function apiStart(email: string): Promise<{ session_id: string }> {
  const description = { title: "Auth start failed", route: "/api/auth/start", userEmail: email };
  const response = await postJson("/api/auth/start", { email });
  if (!response.ok) return throwApiError(response, description);
  const answer = (await response.json()) as { session_id?: unknown } | null;
  const sessionId = identifierOf(answer?.session_id);
  if (sessionId === null) return throwMalformedAnswer(response, "session_id", description);
  return { ...answer, session_id: sessionId };
}

export interface VerifyAnswer {
  token: string;
  is_new_user?: boolean;
  user?: { email?: string | null } | null;
}

export async function apiVerify(sessionId: string, code: string): Promise<VerifyAnswer> {
  const description = { title: "Auth verify failed", route: "/api/auth/verify" };
  const response = await postJson("/api/auth/verify", { session_id: sessionId, code });
  if (!response.ok) return throwApiError(response, description);
  const answer = (await response.json()) as VerifyAnswer | null;
  // Without a token there is no sign-in: storing anything else would send "Bearer undefined".
  if (typeof answer?.token !== "string" || answer.token === "") return throwMalformedAnswer(response, "token", description);
  return answer;
}

/** The Account snapshot from the service; never fails, and asks nothing without a token. */
export async function apiMe(): Promise<AccountSnapshot> {
  return (await readAccount()) ?? SIGNED_OUT;
}

/**
 * Like `apiMe`, but null when the service gave no verdict on the token (no connection, a server
 * error, an answer that is not JSON), so a caller holding a fresher snapshot can keep it.
 */
export async function readAccount(): Promise<AccountSnapshot | null> {
  const token = getStoredToken();
  if (!token) return SIGNED_OUT;
  try {
    const response = await fetch(AUTH_BASE_URL + "/api/me", { headers: { Authorization: "Bearer " + token } });
    if (response.ok) return (await response.json()) as AccountSnapshot;
    return response.status === 401 || response.status === 403 ? SIGNED_OUT : null;
  } catch {
    return null;
  }
}

/** A token-required GET whose failure carries the raw body and is not reported. */
async function getWithToken<T>(path: string): Promise<T> {
  const headers = requiredAuthHeader();
  const response = await fetch(AUTH_BASE_URL + path, { headers });
  if (!response.ok) throw serviceError(await response.text());
  return response.json();
}

export interface HistoryEntry {
  id: string | number;
  title?: string;
  date?: string;
  text?: string;
  summary?: string;
  media_url?: string;
}

export function apiHistory(): Promise<{ items?: HistoryEntry[] }> {
  return getWithToken("/api/history");
}

export async function apiHistoryItem(id: string | number): Promise<HistoryEntry> {
  return getWithToken("/api/history/" + pathSegment(id));
}

export async function apiHistorySendEmail(id: string | number, sendEmail: boolean, sendAudio: boolean): Promise<{ warning?: string }> {
  const headers = requiredAuthHeader();
  const route = "/api/history/" + pathSegment(id) + "/email";
  const response = await postJson(route, { send_email: sendEmail, send_audio: sendAudio }, headers);
  if (!response.ok) return throwApiError(response, { title: "History email send failed", route });
  return response.json();
}

/** A probe of the service: true for a 2xx answer, false otherwise. */
export async function checkHealth(): Promise<boolean> {
  try {
    return (await fetch(AUTH_BASE_URL + "/api/health")).ok;
  } catch {
    return false;
  }
}
