// The health probe and the page's error reports; reports are kept as events for tests to read.
import { KiB, readJson } from "./http.mjs";
import { recordEvent } from "./state.mjs";

function health() {
  return { status: 200, body: { status: "ok" } };
}

async function frontendError({ state, req }) {
  const report = await readJson(req, 64 * KiB);
  recordEvent(state, "frontend_error", { report });
  return { status: 200, body: { ok: true } };
}

export const monitoringRoutes = [
  ["GET", "/api/health", health],
  ["POST", "/api/monitoring/frontend-error", frontendError],
];
