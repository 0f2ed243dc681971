// Request/answer plumbing shared by every endpoint: bounded body reading, JSON and multipart
// decoding, and the error envelope the page reads (`detail`).

export class ApiError extends Error {
  constructor(status, detail) {
    super(detail);
    this.status = status;
    this.detail = detail;
  }
}

export const KiB = 1024;
export const MiB = 1024 * KiB;

/** Reads the whole body, refusing it as soon as it grows past `limit` bytes. */
export async function readBody(req, limit) {
  const declared = Number(req.headers["content-length"]);
  if (Number.isFinite(declared) && declared > limit) throw new ApiError(413, "Request Entity Too Large");
  const parts = [];
  let total = 0;
  for await (const part of req) {
    total += part.length;
    if (total > limit) throw new ApiError(413, "Request Entity Too Large");
    parts.push(part);
  }
  return Buffer.concat(parts, total);
}

export async function readJson(req, limit = 256 * KiB) {
  const body = await readBody(req, limit);
  if (body.length === 0) return {};
  let value;
  try {
    value = JSON.parse(body.toString("utf8"));
  } catch {
    throw new ApiError(400, "Body is not valid JSON");
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw new ApiError(400, "Body must be a JSON object");
  }
  return value;
}

/** Decodes multipart form data with the platform's own parser (no third-party code). */
export async function readForm(req, limit) {
  const type = req.headers["content-type"] ?? "";
  if (!type.toLowerCase().startsWith("multipart/form-data")) {
    throw new ApiError(400, "Expected multipart form data");
  }
  const body = await readBody(req, limit);
  try {
    return await new Request("http://devservice.invalid/", {
      method: "POST",
      headers: { "content-type": type },
      body,
    }).formData();
  } catch {
    throw new ApiError(400, "Malformed multipart form data");
  }
}

/** The form's file part as bytes, with its name and type. */
export async function formFile(form, field = "file") {
  const part = form.get(field);
  if (!part || typeof part === "string") throw new ApiError(400, `Missing file part "${field}"`);
  return { name: part.name, type: part.type, bytes: Buffer.from(await part.arrayBuffer()) };
}

export function formFlag(form, field) {
  return form.get(field) === "true";
}

export function sendJson(res, status, value) {
  const body = value === undefined ? "" : JSON.stringify(value);
  res.statusCode = status;
  if (body) res.setHeader("Content-Type", "application/json; charset=utf-8");
  res.setHeader("Content-Length", Buffer.byteLength(body));
  res.end(body);
}

export function sendText(res, status, text, type = "text/plain; charset=utf-8") {
  res.statusCode = status;
  res.setHeader("Content-Type", type);
  res.setHeader("Content-Length", Buffer.byteLength(text));
  res.end(text);
}

export function bearerToken(req) {
  const header = req.headers.authorization ?? "";
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  return match ? match[1] : null;
}

export function requireBoolean(body, field) {
  const value = body[field];
  if (value === undefined) return false;
  if (typeof value !== "boolean") throw new ApiError(400, `${field} must be a boolean`);
  return value;
}

export function requireText(body, field, { maxLength = 100_000, allowEmpty = false } = {}) {
  const value = body[field];
  if (typeof value !== "string") throw new ApiError(400, `${field} must be a string`);
  if (!allowEmpty && value.trim() === "") throw new ApiError(400, `${field} is empty`);
  if (value.length > maxLength) throw new ApiError(400, `${field} is too long`);
  return value;
}
