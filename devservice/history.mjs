// Stored transcriptions of the signed-in user: list, one entry, e-mail again, and the download of
// the stored recording that `media_url` points to.
import { requireUser } from "./auth.mjs";
import { deliverResult } from "./delivery.mjs";
import { ApiError, readJson, requireBoolean } from "./http.mjs";
import { settleJobs } from "./jobs.mjs";
import { historyView } from "./transcripts.mjs";

function ownTranscript(state, req, id) {
  const email = requireUser(state, req);
  const transcript = state.transcripts.get(id);
  if (!transcript || transcript.owner !== email) throw new ApiError(404, "Transcript not found");
  return { email, transcript };
}

function list({ state, req }) {
  const email = requireUser(state, req);
  settleJobs(state);
  const items = [...state.transcripts.values()]
    .filter((transcript) => transcript.owner === email)
    .reverse()
    .map((transcript) => historyView(state, transcript));
  return { status: 200, body: { items } };
}

function item({ state, req, params }) {
  const { transcript } = ownTranscript(state, req, params.id);
  return { status: 200, body: historyView(state, transcript) };
}

async function email({ state, req, params }) {
  const { email: address, transcript } = ownTranscript(state, req, params.id);
  const body = await readJson(req);
  const sendEmail = requireBoolean(body, "send_email");
  const sendAudio = requireBoolean(body, "send_audio");
  if (!sendEmail && !sendAudio) throw new ApiError(400, "Nothing to send");
  const withLink = sendAudio && transcript.media !== null;
  deliverResult(state, transcript, { email: address, sendEmail, sendAudio: withLink });
  const warning = sendAudio && !withLink ? "No stored recording for this transcript; the e-mail went out without the link" : "";
  return { status: 200, body: { ok: true, warning } };
}

function media({ state, res, params }) {
  const transcript = state.transcripts.get(params.id);
  if (!transcript?.media) throw new ApiError(404, "Media not found");
  res.statusCode = 200;
  res.setHeader("Content-Type", "application/octet-stream");
  res.setHeader("Content-Length", transcript.media.bytes);
  res.setHeader("Content-Disposition", `attachment; filename="${transcript.id}.bin"`);
  return { stream: state.media.read(transcript.media) };
}

export const historyRoutes = [
  ["GET", "/api/history", list],
  ["GET", "/api/history/:id", item],
  ["POST", "/api/history/:id/email", email],
  ["GET", "/api/media/:id", media],
];
