// Service API rules that need no page: the base URL choice, address checks and error messages.

/** The first non-empty of the stored override, the configured service URL and the page's origin. */
export function resolveBaseUrl(stored: string | null, configured: string, origin: string): string {
  if (stored) return stored;
  if (configured) return configured;
  return origin;
}

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The trimmed, lower-cased address, or null when it is not one. */
export function normalizeEmail(raw: string | null | undefined): string | null {
  const email = String(raw ?? "").trim().toLowerCase();
  return email && EMAIL_PATTERN.test(email) ? email : null;
}

/** The message of a failed answer, from its body text and status. */
export function errorMessageOfBody(body: string, status: number): string {
  return messageOfBody(body) || `HTTP ${status}`;
}

function messageOfBody(body: string): string {
  if (!body) return "";
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    // Not JSON, for example a proxy's HTML error page: the text itself is the message.
    return body;
  }
  if (!parsed) return "";
  const detail = (parsed as { detail?: unknown }).detail;
  if (detail) return typeof detail === "string" ? detail : JSON.stringify(detail);
  return JSON.stringify(parsed);
}

/**
 * An identifier from the service as one path segment: escaped, so "../history" cannot reach
 * another endpoint with the token attached. "", "." and ".." stay what they are once escaped and
 * would still move the address, so they are refused.
 */
export function pathSegment(id: unknown): string {
  const segment = encodeURIComponent(typeof id === "string" || typeof id === "number" ? String(id) : "");
  if (/^\.{0,2}$/.test(segment)) throw new Error(`Invalid identifier: ${JSON.stringify(id ?? null)}`);
  return segment;
}

/** The start of the message of a 2xx answer that lacks what the call needs. */
export const MALFORMED_ANSWER = "Malformed service answer";

export async function parseApiErrorResponse(response: Response): Promise<string> {
  return errorMessageOfBody(await response.text(), response.status);
}
