// Chunked file upload: start a session, send 8 MiB chunks strictly in order, finalize. Chunks are
// appended to the stored file as they arrive; only the current chunk is ever in memory.
import { userOf } from "./auth.mjs";
import { appendChunk, createChunkSequence, headHex, readChunkIndex, repeatsLastChunk } from "./chunks.mjs";
import { ApiError, KiB, MiB, formFile, readForm, readJson, requireBoolean, requireText } from "./http.mjs";
import { nextId, recordEvent } from "./state.mjs";
import { finishRun } from "./transcription.mjs";

export const FILE_CHUNK_BYTES = 8 * MiB;

function sessionFor(state, req, id) {
  const upload = state.uploads.get(id);
  if (!upload) throw new ApiError(404, "Upload session not found");
  if (upload.owner !== null && upload.owner !== userOf(state, req)) {
    throw new ApiError(403, "Upload session belongs to another account");
  }
  return upload;
}

/** Bytes of the file's slice at `index`; past the end of the file the slice is empty. */
function expectedChunkBytes(upload, index) {
  const start = Math.min(upload.sizeBytes, index * FILE_CHUNK_BYTES);
  return Math.min(upload.sizeBytes, (index + 1) * FILE_CHUNK_BYTES) - start;
}

async function start({ state, req }) {
  const body = await readJson(req);
  const sourceName = requireText(body, "source_name", { maxLength: 1000 });
  const mimeType = requireText(body, "mime_type", { maxLength: 200, allowEmpty: true });
  const { size_bytes: sizeBytes, total_chunks: totalChunks } = body;
  if (!Number.isSafeInteger(sizeBytes) || sizeBytes <= 0) throw new ApiError(400, "size_bytes must be a positive whole number");
  if (sizeBytes > state.options.maxChunkedUploadBytes) throw new ApiError(413, "Payload Too Large");
  const needed = Math.ceil(sizeBytes / FILE_CHUNK_BYTES);
  if (totalChunks !== needed) throw new ApiError(400, `total_chunks must be ${needed} for ${sizeBytes} bytes`);
  // A test may make the session answer another count; the client then sends that many chunks.
  const answered = state.config.uploadTotalChunks ?? totalChunks;
  const upload = {
    id: nextId(state, "upl"),
    owner: userOf(state, req),
    sourceName,
    mimeType,
    sizeBytes,
    totalChunks: Math.max(answered, needed),
    chunks: createChunkSequence(state.media.create()),
  };
  state.uploads.set(upload.id, upload);
  return { status: 200, body: { upload_id: upload.id, total_chunks: answered } };
}

async function chunk({ state, req, params }) {
  const upload = sessionFor(state, req, params.id);
  const form = await readForm(req, FILE_CHUNK_BYTES + 64 * KiB);
  const index = readChunkIndex(form);
  const file = await formFile(form);
  const answer = () => ({ status: 200, body: { upload_id: upload.id, chunk_index: index, received_chunks: upload.chunks.nextIndex } });
  if (repeatsLastChunk(upload.chunks, index, file.bytes)) return answer();
  if (index >= upload.totalChunks) throw new ApiError(400, `chunk_index ${index} is beyond the last chunk ${upload.totalChunks - 1}`);
  const expected = expectedChunkBytes(upload, index);
  if (file.bytes.length !== expected) throw new ApiError(400, `Chunk ${index} has ${file.bytes.length} bytes, expected ${expected}`);
  appendChunk(upload.chunks, index, file.bytes);
  const head = headHex(file.bytes);
  if (index === 0) upload.head = head;
  recordEvent(state, "file_chunk", { upload_id: upload.id, index, bytes: file.bytes.length, head, name: file.name, mime_type: file.type });
  return answer();
}

async function finalize({ state, req, params }) {
  const upload = sessionFor(state, req, params.id);
  const body = await readJson(req);
  const flags = {
    sendEmail: requireBoolean(body, "send_email"),
    sendAudio: requireBoolean(body, "send_audio"),
    background: requireBoolean(body, "background"),
  };
  if (upload.chunks.nextIndex !== upload.totalChunks) {
    throw new ApiError(400, `Upload incomplete: ${upload.chunks.nextIndex} of ${upload.totalChunks} chunks received`);
  }
  if (upload.chunks.media.bytes !== upload.sizeBytes) {
    throw new ApiError(400, `Upload size mismatch: ${upload.chunks.media.bytes} of ${upload.sizeBytes} bytes received`);
  }
  state.uploads.delete(upload.id);
  recordEvent(state, "file_upload", {
    upload_id: upload.id,
    name: upload.sourceName,
    mime_type: upload.mimeType,
    bytes: upload.chunks.media.bytes,
    head: upload.head,
    sha256: upload.chunks.media.digest(),
  });
  const answer = finishRun(state, {
    source: { kind: "file", name: upload.sourceName, bytes: upload.sizeBytes },
    owner: upload.owner,
    media: upload.chunks.media,
    ...flags,
  });
  return { status: 200, body: answer };
}

export const uploadRoutes = [
  ["POST", "/api/file-uploads/start", start],
  ["POST", "/api/file-uploads/:id/chunk", chunk],
  ["POST", "/api/file-uploads/:id/finalize", finalize],
];
