// Recording sessions: open, chunks strictly in index order while the meeting runs, stop, finalize.
// A session opened without sign-in is authorized by the access token it was given.
import { timingSafeEqual } from "node:crypto";
import { userOf } from "./auth.mjs";
import { appendChunk, createChunkSequence, headHex, readChunkIndex, repeatsLastChunk } from "./chunks.mjs";
import { deliverResult } from "./delivery.mjs";
import { ApiError, KiB, bearerToken, formFile, readForm, readJson, requireBoolean } from "./http.mjs";
import { nextId, recordEvent, secret } from "./state.mjs";
import { storeTranscript, transcriptionAnswer } from "./transcripts.mjs";

function sameSecret(a, b) {
  const left = Buffer.from(a);
  const right = Buffer.from(b);
  return left.length === right.length && timingSafeEqual(left, right);
}

function authorizedSession(state, req, id) {
  const session = state.recordings.get(id);
  if (!session) throw new ApiError(404, "Recording session not found");
  if (bearerToken(req)) {
    const email = userOf(state, req);
    if (!email) throw new ApiError(401, "Not authenticated");
    if (session.owner !== null && session.owner !== email) throw new ApiError(403, "Recording session belongs to another account");
    return session;
  }
  const accessToken = req.headers["x-recording-access-token"];
  if (!accessToken) throw new ApiError(401, "Recording access token required");
  if (!sameSecret(accessToken, session.accessToken)) throw new ApiError(403, "Invalid recording access token");
  return session;
}

async function start({ state, req }) {
  const body = await readJson(req);
  if (body.mode !== "audio" && body.mode !== "video") throw new ApiError(400, 'mode must be "audio" or "video"');
  const session = {
    id: nextId(state, "rec"),
    accessToken: secret(),
    owner: userOf(state, req),
    mode: body.mode,
    stopped: false,
    chunks: createChunkSequence(state.media.create()),
  };
  state.recordings.set(session.id, session);
  return { status: 200, body: { session_id: session.id, access_token: session.accessToken } };
}

async function chunk({ state, req, params }) {
  const session = authorizedSession(state, req, params.id);
  const form = await readForm(req, state.options.maxRecordingChunkBytes + 64 * KiB);
  const index = readChunkIndex(form);
  const file = await formFile(form);
  if (file.bytes.length === 0) throw new ApiError(400, "Chunk is empty");
  const answer = () => ({ status: 200, body: { session_id: session.id, chunk_index: index, received_chunks: session.chunks.nextIndex } });
  if (repeatsLastChunk(session.chunks, index, file.bytes)) return answer();
  if (session.stopped) throw new ApiError(409, "Recording session is stopped");
  appendChunk(session.chunks, index, file.bytes);
  recordEvent(state, "recording_chunk", { session_id: session.id, index, bytes: file.bytes.length, head: headHex(file.bytes), name: file.name, mime_type: file.type });
  return answer();
}

function stop({ state, req, params }) {
  const session = authorizedSession(state, req, params.id);
  session.stopped = true;
  recordEvent(state, "recording_stop", { session_id: session.id, chunks: session.chunks.nextIndex });
  return { status: 200, body: { session_id: session.id, status: "stopped", received_chunks: session.chunks.nextIndex } };
}

async function finalize({ state, req, params }) {
  const session = authorizedSession(state, req, params.id);
  const body = await readJson(req);
  const sendEmail = requireBoolean(body, "send_email");
  const sendAudio = requireBoolean(body, "send_audio");
  if (!session.stopped) throw new ApiError(409, "Recording session is not stopped");
  if (session.chunks.nextIndex === 0) throw new ApiError(400, "Recording has no chunks");
  state.recordings.delete(session.id);
  const owner = session.owner ?? userOf(state, req);
  recordEvent(state, "recording_finalize", { session_id: session.id, bytes: session.chunks.media.bytes, sha256: session.chunks.media.digest() });
  const transcript = storeTranscript(state, {
    source: { kind: "recording", name: `meeting-${session.mode}`, bytes: session.chunks.media.bytes },
    owner,
    media: session.chunks.media,
    summaryDelayMs: state.config.summaryDelayMs,
  });
  const emailError = deliverResult(state, transcript, { email: owner, sendEmail, sendAudio });
  return { status: 200, body: transcriptionAnswer(state, transcript, emailError) };
}

export const recordingRoutes = [
  ["POST", "/api/recordings/start", start],
  ["POST", "/api/recordings/:id/chunk", chunk],
  ["POST", "/api/recordings/:id/stop", stop],
  ["POST", "/api/recordings/:id/finalize", finalize],
];
