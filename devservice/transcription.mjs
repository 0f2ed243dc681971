// Single-request file transcription and link transcription, plus the run ending they share with
// the chunked upload: an immediate result or a background job.
import { userOf } from "./auth.mjs";
import { deliverResult } from "./delivery.mjs";
import { headHex } from "./chunks.mjs";
import { ApiError, KiB, formFile, formFlag, readForm, readJson, requireBoolean, requireText } from "./http.mjs";
import { startJob } from "./jobs.mjs";
import { recordEvent } from "./state.mjs";
import { storeTranscript, transcriptionAnswer } from "./transcripts.mjs";

/** Ends a transcription run: the transcription answer, or a job id for a background run. */
export function finishRun(state, { source, owner, media, sendEmail, sendAudio, background }) {
  if (background) return startJob(state, { source, owner, media, sendEmail, sendAudio });
  const transcript = storeTranscript(state, { source, owner, media });
  const emailError = deliverResult(state, transcript, { email: owner, sendEmail, sendAudio });
  return transcriptionAnswer(state, transcript, emailError);
}

async function transcribeFile({ state, req }) {
  const form = await readForm(req, state.options.maxSingleUploadBytes + 64 * KiB);
  const file = await formFile(form);
  if (file.bytes.length === 0) throw new ApiError(400, "File is empty");
  const media = state.media.create();
  media.append(file.bytes);
  const owner = userOf(state, req);
  recordEvent(state, "file_upload", { name: file.name, mime_type: file.type, bytes: file.bytes.length, head: headHex(file.bytes), sha256: media.digest() });
  const answer = finishRun(state, {
    source: { kind: "file", name: file.name, bytes: file.bytes.length },
    owner,
    media,
    sendEmail: formFlag(form, "send_email"),
    sendAudio: formFlag(form, "send_audio"),
    background: formFlag(form, "background"),
  });
  return { status: 200, body: answer };
}

function isFetchableLink(text) {
  try {
    const url = new URL(text);
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname.includes(".");
  } catch {
    return false;
  }
}

async function transcribeLink({ state, req }) {
  const body = await readJson(req);
  const url = requireText(body, "url", { maxLength: 4096 }).trim();
  if (!isFetchableLink(url)) throw new ApiError(422, "Could not process this link right now");
  const answer = finishRun(state, {
    source: { kind: "link", name: url, bytes: url.length },
    owner: userOf(state, req),
    media: null,
    sendEmail: requireBoolean(body, "send_email"),
    sendAudio: requireBoolean(body, "send_audio"),
    background: requireBoolean(body, "background"),
  });
  return { status: 200, body: answer };
}

export const transcriptionRoutes = [
  ["POST", "/api/transcribe/file", transcribeFile],
  ["POST", "/api/transcribe/link", transcribeLink],
];
