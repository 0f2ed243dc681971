// The arithmetic of a file upload: when to cut the file into chunks, where each chunk lies and
// how far the bar has come.

export const CHUNKED_FILE_UPLOAD_THRESHOLD_BYTES = 25_165_824; // 24 MiB
export const FILE_UPLOAD_CHUNK_SIZE = 8_388_608; // 8 MiB
export const FILE_UPLOAD_MAX_RETRIES = 3;
export const CHUNK_RETRY_STEP_MS = 350;

export function shouldUseChunkedFileUpload(file: { size: number }): boolean {
  return file.size >= CHUNKED_FILE_UPLOAD_THRESHOLD_BYTES;
}

/** The page's own count: the size over 8 MiB, rounded up, at least 1. */
export function ownChunkCount(sizeBytes: number): number {
  return Math.max(1, Math.ceil(sizeBytes / FILE_UPLOAD_CHUNK_SIZE));
}

/** The service's count wins when it names one; 0 or none falls back to the page's own. */
export function sessionChunkCount(answered: unknown, sizeBytes: number): number {
  const own = ownChunkCount(sizeBytes);
  const count = typeof answered === "number" && Number.isFinite(answered) && answered !== 0 ? Math.floor(answered) : own;
  return Math.max(1, count);
}

/** Byte range of chunk `index`; past the end of the file the range is empty. */
export function chunkRange(index: number, sizeBytes: number): { start: number; end: number } {
  const start = Math.min(index * FILE_UPLOAD_CHUNK_SIZE, sizeBytes);
  return { start, end: Math.min(sizeBytes, (index + 1) * FILE_UPLOAD_CHUNK_SIZE) };
}

/** Percent of the bar once `sent` of `total` chunks are through: 5 to 85. */
export function chunkProgress(sent: number, total: number): number {
  return 5 + (80 * sent) / total;
}

export function chunkRetryDelayMs(attempt: number): number {
  return CHUNK_RETRY_STEP_MS * attempt;
}
