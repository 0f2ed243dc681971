// The stand-in service: one node:http server speaking the service API from in-memory state,
// optionally serving the built page, with test controls under /__control/.
import { createServer } from "node:http";
import { setTimeout as sleep } from "node:timers/promises";
import { assistantRoutes } from "./assistant.mjs";
import { authRoutes } from "./auth.mjs";
import { controlRoutes } from "./control.mjs";
import { holdRequest, takeFault } from "./faults.mjs";
import { historyRoutes } from "./history.mjs";
import { ApiError, MiB, sendJson, sendText } from "./http.mjs";
import { jobRoutes } from "./jobs.mjs";
import { monitoringRoutes } from "./monitoring.mjs";
import { recordingRoutes } from "./recordings.mjs";
import { reviewRoutes } from "./reviews.mjs";
import { createRouter } from "./router.mjs";
import { createState, recordRequest } from "./state.mjs";
import { servePage } from "./static.mjs";
import { transcriptionRoutes } from "./transcription.mjs";
import { uploadRoutes } from "./uploads.mjs";

export const DEFAULT_OPTIONS = {
  port: 0,
  host: "127.0.0.1",
  pageDir: null,
  admins: [],
  jobDelayMs: 3000,
  summaryDelayMs: 6000,
  codeTtlMs: 5 * 60 * 1000,
  maxSingleUploadBytes: 32 * MiB,
  maxChunkedUploadBytes: 4096 * MiB,
  maxRecordingChunkBytes: 64 * MiB,
  log: (entry) => process.stdout.write(`${JSON.stringify(entry)}\n`),
};

const matchApi = createRouter([
  ...authRoutes,
  ...monitoringRoutes,
  ...transcriptionRoutes,
  ...uploadRoutes,
  ...jobRoutes,
  ...historyRoutes,
  ...assistantRoutes,
  ...recordingRoutes,
  ...reviewRoutes,
]);
const matchControl = createRouter(controlRoutes);

const ALLOWED_HEADERS = "Authorization, Content-Type, X-Recording-Access-Token";

/**
 * Any origin may call the API (the page runs from the desktop host's own origin or from a test
 * origin). The token travels in a header, never a cookie, so credentials are allowed only where
 * the page's beacon needs them, and always for the one calling origin, never for "*".
 */
function applyCors(req, res, path) {
  const origin = req.headers.origin;
  if (!origin) return;
  res.setHeader("Access-Control-Allow-Origin", origin);
  res.setHeader("Vary", "Origin");
  if (path === "/api/monitoring/frontend-error") res.setHeader("Access-Control-Allow-Credentials", "true");
}

/** Lets the rest of an unread body arrive, so an early answer is not cut off by a reset. */
function discardRest(req) {
  if (req.complete || req.destroyed) return Promise.resolve();
  return new Promise((done) => {
    req.on("end", done).on("close", done).on("error", done);
    req.resume();
  });
}

async function sendResult(res, result) {
  if (result.stream) return result.stream.pipe(res);
  sendJson(res, result.status, result.body);
}

async function sendError(req, res, error) {
  const known = error instanceof ApiError;
  if (!known) console.error(error);
  await discardRest(req);
  if (res.headersSent || res.destroyed) return res.destroy();
  sendJson(res, known ? error.status : 500, { detail: known ? error.detail : "Internal Server Error" });
}

async function applyFault(state, req, res, fault, path) {
  if (fault.hold) await holdRequest(state, fault, req.method, path);
  if (fault.delayMs > 0) await sleep(fault.delayMs);
  if (fault.drop) {
    req.socket.destroy();
    return true;
  }
  if (fault.status === null) return false;
  await discardRest(req);
  if (fault.body !== null) sendText(res, fault.status, fault.body);
  else sendJson(res, fault.status, fault.detail !== null ? { detail: fault.detail } : undefined);
  return true;
}

function fromBrowser(req) {
  return req.headers["user-agent"]?.startsWith("Mozilla/") ?? false;
}

/**
 * While faults are programmed every answer closes its connection, and so does every answer to a
 * client that is not a browser. Decided as the answer's head goes out: a fault programmed while a
 * request was under way must still keep that connection from being reused.
 */
function closeConnectionWhileFaulted(state, req, res) {
  // A request that takes the last fault answers after the list is empty: its connection closes too.
  const faultedAtStart = state.faults.length > 0;
  const writeHead = res.writeHead;
  res.writeHead = (...args) => {
    if (faultedAtStart || state.faults.length > 0 || !fromBrowser(req)) res.setHeader("Connection", "close");
    return writeHead.apply(res, args);
  };
}

function watchRequest(state, req, res, path, search) {
  const entry = {
    at: new Date().toISOString(),
    method: req.method,
    path,
    query: search,
    origin: req.headers.origin ?? null,
    content_type: req.headers["content-type"] ?? null,
    authorization: Boolean(req.headers.authorization),
    recording_access_token: Boolean(req.headers["x-recording-access-token"]),
    status: null,
    fault: null,
  };
  res.on("close", () => {
    entry.status = res.writableFinished ? res.statusCode : null;
    recordRequest(state, entry);
  });
  return entry;
}

export function createDevService(overrides = {}) {
  const options = { ...DEFAULT_OPTIONS, ...overrides };
  const state = createState(options);
  state.log = options.log;
  let server;
  const closeIdleConnections = () => server.closeIdleConnections();

  async function route(match, context, method, path) {
    const found = match(method, path);
    if (!found) throw new ApiError(404, "Not Found");
    if (found.allowed) throw new ApiError(405, "Method Not Allowed");
    return found.handler({ ...context, params: found.params });
  }

  async function handle(req, res) {
    // Prefixing the origin keeps a path that starts with "//" a path instead of a host name.
    const url = new URL("http://devservice.invalid" + req.url);
    const path = url.pathname;
    const context = { state, req, res, url, closeIdleConnections };
    // Chromium silently resends a POST whose kept-alive connection was dropped, which would hide a
    // dropping fault: while faults are programmed every connection carries one request only. A
    // connection it opened ahead and held unused may carry a resend too, so a test that must see a
    // drop keeps it programmed until the failure shows.
    closeConnectionWhileFaulted(state, req, res);
    if (path.startsWith("/__control/")) return sendResult(res, await route(matchControl, context, req.method, path));

    const entry = watchRequest(state, req, res, path, url.search);
    applyCors(req, res, path);
    if (req.method === "OPTIONS" && req.headers["access-control-request-method"]) {
      res.setHeader("Access-Control-Allow-Methods", "GET, POST, DELETE, OPTIONS");
      res.setHeader("Access-Control-Allow-Headers", ALLOWED_HEADERS);
      res.setHeader("Access-Control-Max-Age", "600");
      return sendJson(res, 204);
    }
    const fault = takeFault(state, req.method, path);
    if (fault) {
      entry.fault = fault.id;
      if (await applyFault(state, req, res, fault, path)) return;
    }
    if (path === "/api" || path.startsWith("/api/")) return sendResult(res, await route(matchApi, context, req.method, path));
    if (options.pageDir && (req.method === "GET" || req.method === "HEAD")) return servePage(options.pageDir, path, req, res);
    throw new ApiError(404, "Not Found");
  }

  server = createServer((req, res) => {
    handle(req, res).catch((error) => sendError(req, res, error));
  });

  return {
    state,
    server,
    /** Starts listening; answers the base URL. */
    async listen() {
      await new Promise((done, fail) => {
        server.once("error", fail);
        server.listen(options.port, options.host, done);
      });
      const { port } = server.address();
      state.publicUrl = `http://${options.host}:${port}`;
      return state.publicUrl;
    },
    async close() {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
      state.media.clear();
    },
  };
}
