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

function textField(value: unknown, field: keyof ErrorLike): string {
  if (value === null || (typeof value !== "object" && typeof value !== "function")) return "";
  const text = (value as ErrorLike)[field];
  return typeof text === "string" ? text : "";
}

/** What an uncaught script error reports, from the parts of the window's "error" event. */
export function uncaughtErrorDescription(
  event: { error?: unknown; message?: string; filename?: string; lineno?: number; colno?: number },
  pagePath: string,
): ErrorDescription {
  return {
    title: "Unhandled frontend error",
    message: textField(event.error, "message") || event.message || "Unhandled window error",
    detail: textField(event.error, "stack"),
    route: pagePath,
    context: {
      filename: event.filename || "",
      lineno: event.lineno || null,
      colno: event.colno || null,
    },
  };
}

/** What an unhandled promise rejection reports, from its reason. */
export function rejectionDescription(reason: unknown, pagePath: string): ErrorDescription {
  const asText = reason === undefined || reason === null ? "" : String(reason);
  return {
    title: "Unhandled promise rejection",
    message: textField(reason, "message") || asText || "Unhandled promise rejection",
    detail: textField(reason, "stack"),
    route: pagePath,
  };
}
