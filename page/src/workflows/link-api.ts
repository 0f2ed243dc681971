// Link transcription and the background job status.
import { AUTH_BASE_URL, pathSegment, postJson, requiredAuthHeader, serviceError, storedAuthHeader, throwApiError } from "../core/api";
import type { TranscriptionAnswer } from "./upload-api";

export interface JobStatusAnswer {
  status?: string;
  transcript_id?: string;
  text?: string;
  summary?: string;
  media_url?: string;
  error?: string;
}

export async function apiTranscribeLink(url: string, sendEmail: boolean, sendAudio: boolean, background: boolean): Promise<TranscriptionAnswer> {
  const route = "/api/transcribe/link";
  const response = await postJson(route, { url: url.trim(), send_email: sendEmail, send_audio: sendAudio, background }, storedAuthHeader());
  if (!response.ok) return throwApiError(response, { title: "Link transcription failed", route });
  return response.json();
}

/** Needs a token; a failed answer carries its raw body and is not reported. */
export async function apiJobStatus(jobId: string): Promise<JobStatusAnswer> {
  const headers = requiredAuthHeader();
  const response = await fetch(`${AUTH_BASE_URL}/api/jobs/${pathSegment(jobId)}`, { headers });
  if (!response.ok) throw serviceError(await response.text());
  return response.json();
}
