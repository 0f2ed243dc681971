// Test-only endpoints under /__control/: not part of the real API, never faulted or recorded.
import { ApiError, readJson } from "./http.mjs";
import { addFault, describeFault, describeHeld, releaseHeld } from "./faults.mjs";
import { resetState } from "./state.mjs";

function lastCode({ state, url }) {
  const email = (url.searchParams.get("email") ?? "").trim().toLowerCase();
  const entry = state.lastCodes.get(email);
  if (!entry) throw new ApiError(404, `No code was sent to ${email}`);
  return { status: 200, body: { email, ...entry } };
}

async function programFault({ state, req, closeIdleConnections }) {
  const fault = addFault(state, await readJson(req));
  // A kept-alive connection opened before this fault could be silently retried by the browser.
  closeIdleConnections();
  return { status: 200, body: describeFault(fault) };
}

function listFaults({ state }) {
  return { status: 200, body: { faults: state.faults.map(describeFault) } };
}

function clearFaults({ state }) {
  state.faults.length = 0;
  releaseHeld(state);
  return { status: 200, body: { ok: true } };
}

function listHeld({ state }) {
  return { status: 200, body: { held: state.held.map(describeHeld) } };
}

async function release({ state, req }) {
  const { fault } = await readJson(req);
  if (fault !== undefined && typeof fault !== "string") throw new ApiError(400, "fault must be a fault id");
  return { status: 200, body: { released: releaseHeld(state, fault) } };
}

function reset({ state, closeIdleConnections }) {
  resetState(state);
  closeIdleConnections();
  return { status: 200, body: { ok: true } };
}

/** Forgets every open recording session, as a restarted service would; their media goes too. */
function forgetRecordings({ state }) {
  const forgotten = state.recordings.size;
  for (const session of state.recordings.values()) state.media.remove(session.chunks.media);
  state.recordings.clear();
  return { status: 200, body: { forgotten } };
}

function requests({ state, url }) {
  const prefix = url.searchParams.get("path") ?? "";
  return { status: 200, body: { requests: state.requests.filter((entry) => entry.path.startsWith(prefix)) } };
}

function events({ state, url }) {
  const type = url.searchParams.get("type");
  return { status: 200, body: { events: type ? state.events.filter((event) => event.type === type) : state.events } };
}

const CONFIG_FIELDS = { job_delay_ms: "jobDelayMs", summary_delay_ms: "summaryDelayMs", code_ttl_ms: "codeTtlMs" };

async function setConfig({ state, req }) {
  const body = await readJson(req);
  for (const [field, key] of Object.entries(CONFIG_FIELDS)) {
    if (body[field] === undefined) continue;
    if (!Number.isInteger(body[field]) || body[field] < 0) throw new ApiError(400, `${field} must be a whole number ≥ 0`);
    state.config[key] = body[field];
  }
  if (body.job_failure !== undefined) {
    if (body.job_failure !== null && typeof body.job_failure !== "string") throw new ApiError(400, "job_failure must be a text or null");
    state.config.jobFailure = body.job_failure;
  }
  if (body.upload_total_chunks !== undefined) {
    const value = body.upload_total_chunks;
    if (value !== null && (!Number.isInteger(value) || value < 0)) throw new ApiError(400, "upload_total_chunks must be a whole number ≥ 0 or null");
    state.config.uploadTotalChunks = value;
  }
  return getConfig({ state });
}

function getConfig({ state }) {
  const { jobDelayMs, summaryDelayMs, codeTtlMs, jobFailure, uploadTotalChunks } = state.config;
  return {
    status: 200,
    body: { job_delay_ms: jobDelayMs, summary_delay_ms: summaryDelayMs, code_ttl_ms: codeTtlMs, job_failure: jobFailure, upload_total_chunks: uploadTotalChunks },
  };
}

export const controlRoutes = [
  ["GET", "/__control/auth-code", lastCode],
  ["POST", "/__control/faults", programFault],
  ["GET", "/__control/faults", listFaults],
  ["DELETE", "/__control/faults", clearFaults],
  ["GET", "/__control/held", listHeld],
  ["POST", "/__control/release", release],
  ["POST", "/__control/reset", reset],
  ["DELETE", "/__control/recordings", forgetRecordings],
  ["GET", "/__control/requests", requests],
  ["GET", "/__control/events", events],
  ["GET", "/__control/config", getConfig],
  ["POST", "/__control/config", setConfig],
];
