// The in-order chunk rule shared by file uploads and recordings: chunk n is accepted only after
// chunk n-1, and a chunk whose answer was lost may be sent again with the same bytes.
import { createHash } from "node:crypto";
import { ApiError } from "./http.mjs";

export function createChunkSequence(media) {
  return { media, nextIndex: 0, last: null };
}

export function readChunkIndex(form) {
  const text = form.get("chunk_index");
  if (typeof text !== "string" || !/^\d{1,9}$/.test(text)) throw new ApiError(400, "chunk_index must be a whole number");
  return Number(text);
}

/** Whether the chunk repeats the last accepted one (same index, same bytes). */
export function repeatsLastChunk(sequence, index, bytes) {
  const last = sequence.last;
  return last !== null && last.index === index && last.sha256 === digestOf(bytes);
}

export function appendChunk(sequence, index, bytes) {
  if (index !== sequence.nextIndex) {
    throw new ApiError(409, `Chunk out of order: expected ${sequence.nextIndex}, got ${index}`);
  }
  sequence.media.append(bytes);
  sequence.nextIndex += 1;
  sequence.last = { index, sha256: digestOf(bytes) };
}

function digestOf(bytes) {
  return createHash("sha256").update(bytes).digest("hex");
}

/** The first four bytes in hex: tests tell by them whether a file or chunk opens with its own container header. */
export function headHex(bytes) {
  return Buffer.from(bytes.subarray(0, 4)).toString("hex");
}
