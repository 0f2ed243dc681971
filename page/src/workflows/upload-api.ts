// File upload requests: one multipart request below 24 MiB, else a chunked session of 8 MiB
// slices sent one at a time with retries.
import { AUTH_BASE_URL, pathSegment, postJson, storedAuthHeader, throwApiError } from "../core/api";
import type { Stamp } from "../core/generation";
import { reportFrontendError } from "../core/monitoring";
import { resetProgress, setProgress, startProgress } from "../core/progress";
import {
  FILE_UPLOAD_MAX_RETRIES,
  chunkProgress,
  chunkRange,
  chunkRetryDelayMs,
  ownChunkCount,
  sessionChunkCount,
  shouldUseChunkedFileUpload,
} from "./upload-rules";

/** The answer of a single upload, a chunked finalize, a link request or a recording finalize. */
export interface TranscriptionAnswer {
  transcript_id?: string;
  text?: string;
  summary?: string;
  summary_pending?: boolean;
  media_url?: string;
  email_error?: string;
  job_id?: string;
}

const flag = (value: boolean): string => (value ? "true" : "false");
const sourceName = (file: File): string => file.name || "upload.bin";
const chunkType = (file: File): string => file.type || "application/octet-stream";
const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** `bar`: the run's hold on the progress bar, which a chunked upload draws its chunks on. */
export function apiTranscribeFile(file: File, sendEmail: boolean, sendAudio: boolean, background: boolean, bar?: Stamp): Promise<TranscriptionAnswer> {
  return shouldUseChunkedFileUpload(file)
    ? apiTranscribeFileChunked(file, sendEmail, sendAudio, background, bar)
    : apiTranscribeFileSingle(file, sendEmail, sendAudio, background);
}

async function apiTranscribeFileSingle(file: File, sendEmail: boolean, sendAudio: boolean, background: boolean): Promise<TranscriptionAnswer> {
  const route = "/api/transcribe/file";
  const context = {
    file_name: file.name,
    file_size: typeof file.size === "number" ? file.size : null,
    send_email: sendEmail,
    send_audio: sendAudio,
    background,
  };
  const form = new FormData();
  form.append("file", file, file.name);
  form.append("send_email", flag(sendEmail));
  form.append("send_audio", flag(sendAudio));
  form.append("background", flag(background));
  let response: Response;
  try {
    response = await fetch(AUTH_BASE_URL + route, { method: "POST", headers: storedAuthHeader(), body: form });
  } catch (err) {
    const message = err instanceof Error && err.message ? err.message : "Load failed";
    void reportFrontendError({ title: "File upload network failed", message, route, context });
    throw err;
  }
  if (!response.ok) return throwApiError(response, { title: "File transcription failed", route, context });
  return response.json();
}

export async function apiFileUploadStart(file: File): Promise<{ upload_id?: string; total_chunks?: number }> {
  const route = "/api/file-uploads/start";
  const response = await postJson(
    route,
    { source_name: sourceName(file), mime_type: file.type || "", total_chunks: ownChunkCount(file.size), size_bytes: file.size },
    storedAuthHeader(),
  );
  if (!response.ok) return throwApiError(response, { title: "File upload session start failed", route });
  return response.json();
}

export async function apiFileUploadChunk(uploadId: string, chunkIndex: number, blob: Blob, filename: string): Promise<void> {
  const route = `/api/file-uploads/${pathSegment(uploadId)}/chunk`;
  const form = new FormData();
  form.append("file", blob, filename);
  form.append("chunk_index", String(chunkIndex));
  const response = await fetch(AUTH_BASE_URL + route, { method: "POST", headers: storedAuthHeader(), body: form });
  if (!response.ok) return throwApiError(response, { title: "File upload chunk failed", route });
}

export async function uploadFileChunkWithRetry(uploadId: string, chunkIndex: number, blob: Blob, filename: string): Promise<void> {
  let lastError: unknown = null;
  for (let attempt = 1; attempt <= FILE_UPLOAD_MAX_RETRIES; attempt += 1) {
    try {
      await apiFileUploadChunk(uploadId, chunkIndex, blob, filename);
      return;
    } catch (err) {
      lastError = err;
      if (attempt < FILE_UPLOAD_MAX_RETRIES) await wait(chunkRetryDelayMs(attempt));
    }
  }
  throw lastError ?? new Error("Chunk upload failed");
}

export async function apiFileUploadFinalize(uploadId: string, sendEmail: boolean, sendAudio: boolean, background: boolean): Promise<TranscriptionAnswer> {
  const route = `/api/file-uploads/${pathSegment(uploadId)}/finalize`;
  const response = await postJson(route, { send_email: sendEmail, send_audio: sendAudio, background }, storedAuthHeader());
  if (!response.ok) return throwApiError(response, { title: "File upload finalize failed", route });
  return response.json();
}

export async function apiTranscribeFileChunked(
  file: File,
  sendEmail: boolean,
  sendAudio: boolean,
  background: boolean,
  bar?: Stamp,
): Promise<TranscriptionAnswer> {
  const session = await apiFileUploadStart(file);
  const uploadId = typeof session?.upload_id === "string" ? session.upload_id : "";
  const total = sessionChunkCount(session?.total_chunks, file.size);
  // Resetting the bar also cancels the card's switch to "processing": it says "uploading" till the end.
  resetProgress(bar);
  setProgress(1, bar);
  const partName = sourceName(file) + ".part";
  for (let index = 0; index < total; index += 1) {
    // A slice is a view on the file: nothing is read until the request sends it.
    const { start, end } = chunkRange(index, file.size);
    await uploadFileChunkWithRetry(uploadId, index, file.slice(start, end, chunkType(file)), partName);
    setProgress(chunkProgress(index + 1, total), bar);
  }
  startProgress(86, 97, bar);
  return apiFileUploadFinalize(uploadId, sendEmail, sendAudio, background);
}
