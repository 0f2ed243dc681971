// The error report sent to the monitoring endpoint, built from a caller's description.

export interface ErrorDescription {
  title?: string;
  message?: unknown;
  route?: string;
  statusCode?: number | null;
  userEmail?: string | null;
  detail?: string;
  context?: Record<string, unknown>;
}

export interface ErrorReport {
  title: string;
  message: string;
  route: string;
  page_url: string;
  status_code: number | null;
  user_email: string;
  detail: string;
  context: Record<string, unknown>;
}

export function buildErrorReport(description: ErrorDescription, pageUrl: string, fallbackEmail: string): ErrorReport {
  const { title, message, route, statusCode, userEmail, detail, context } = description;
  return {
    title: title || "Frontend error",
    message: message === undefined || message === null || message === "" ? "Unknown frontend error" : String(message),
    route: route || "",
    page_url: pageUrl,
    status_code: typeof statusCode === "number" && Number.isFinite(statusCode) ? statusCode : null,
    user_email: userEmail || fallbackEmail,
    detail: detail || "",
    context: context ?? {},
  };
}

interface ErrorLike {
  message?: unknown;
  stack?: unknown;
}

function fieldOf(value: unknown, field: keyof ErrorLike): unknown {
  if (value === null || (typeof value !== "object" && typeof value !== "function")) return undefined;
  return (value as ErrorLike)[field];
}

function textField(value: unknown, field: keyof ErrorLike): string {
  const text = fieldOf(value, field);
  return typeof text === "string" ? text : "";
}

/** Any value as readable text: a plain object as its JSON, never "[object Object]". */
export function readableText(value: unknown): string {
  if (value === undefined || value === null) return "";
  if (typeof value === "string") return value;
  if (typeof value === "object" && !(value instanceof Error) && value.toString === Object.prototype.toString) {
    try {
      const json = JSON.stringify(value);
      if (typeof json === "string") return json;
    } catch {
      // A cycle: fall back to the platform's own text.
    }
  }
  return String(value);
}

/** A line or column number as the event gives it; 0 is a real place, only a missing one is null. */
const placeNumber = (value: number | undefined): number | null => (typeof value === "number" && Number.isFinite(value) ? value : null);

/** What an uncaught script error reports, from the parts of the window's "error" event. */
export function uncaughtErrorDescription(
  event: { error?: unknown; message?: string; filename?: string; lineno?: number; colno?: number },
  pagePath: string,
): ErrorDescription {
  return {
    title: "Unhandled frontend error",
    message: readableText(fieldOf(event.error, "message")) || event.message || "Unhandled window error",
    detail: textField(event.error, "stack"),
    route: pagePath,
    context: {
      filename: event.filename || "",
      lineno: placeNumber(event.lineno),
      colno: placeNumber(event.colno),
    },
  };
}

/** What an unhandled promise rejection reports, from its reason. */
export function rejectionDescription(reason: unknown, pagePath: string): ErrorDescription {
  return {
    title: "Unhandled promise rejection",
    message: readableText(fieldOf(reason, "message")) || readableText(reason) || "Unhandled promise rejection",
    detail: textField(reason, "stack"),
    route: pagePath,
  };
}
