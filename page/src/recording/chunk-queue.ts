// Chunks go up one after another through a single promise chain, in the order they were queued.
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { latestMeetingDiagnosticText, pushMeetingDiagnostic } from "./diagnostics";
import { persistMeetingDraftState } from "./draft";
import { setMeetingUploadError } from "./session";
import { apiRecordingUploadChunk } from "./session-api";
import { MIN_MEETING_CHUNK_BYTES, chunkProgressText, meetingChunkFilename } from "./session-rules";
import * as state from "./state";

export function currentMeetingFilename(chunkIndex: number, mimeType: string): string {
  return meetingChunkFilename(state.meetingRecordKind, chunkIndex, mimeType);
}

export function updateChunkStatus(): void {
  const line = $("#tsChunkStatus");
  if (!line) return;
  const { meetingSessionId, meetingUploadedChunks, meetingPendingChunks, meetingUploadError } = state;
  if (!meetingSessionId && meetingUploadedChunks === 0 && meetingPendingChunks === 0 && !meetingUploadError) {
    line.style.display = "none";
    line.textContent = "";
    return;
  }
  line.style.display = "";
  if (meetingUploadError) {
    line.textContent = meetingUploadError;
    line.style.color = "var(--danger)";
  } else {
    line.textContent = chunkProgressText({
      uploaded: meetingUploadedChunks,
      pending: meetingPendingChunks,
      ready: state.meetingReadyForFinalize,
      progressLabel: tr("record_chunk_progress"),
      savedLabel: tr("record_chunk_saved"),
      diagPrefix: tr("record_diag_prefix"),
      latestDiagnostic: latestMeetingDiagnosticText(),
    });
    line.style.color = "var(--muted)";
  }
  persistMeetingDraftState();
}

const lowerPending = (): void => state.setMeetingPendingChunks(Math.max(0, state.meetingPendingChunks - 1));

/**
 * Queues one chunk; its promise rejects when that chunk finally fails. Once a step has failed,
 * every later step fails with the same error until a reset replaces the chain.
 */
export function enqueueMeetingChunkUpload(blob: Blob | null): Promise<void> {
  const sessionId = state.meetingSessionId;
  if (!sessionId) return Promise.resolve();
  if (!blob || blob.size < MIN_MEETING_CHUNK_BYTES) {
    pushMeetingDiagnostic("warn", "tiny_chunk_skipped", `size=${blob?.size ?? 0}`);
    updateChunkStatus();
    return Promise.resolve();
  }
  const index = state.meetingChunkIndex;
  state.setMeetingChunkIndex(index + 1);
  const type = blob.type || state.meetingRecorderMimeType || "";
  const filename = currentMeetingFilename(index, type);
  pushMeetingDiagnostic("info", "chunk_upload_queued", `chunk=${index} size=${blob.size} type=${type || "unknown"}`, { filename });
  state.setMeetingPendingChunks(state.meetingPendingChunks + 1);
  updateChunkStatus();

  const step = state.meetingUploadChain.then(async () => {
    showStatusMessage(tr("record_uploading"), "info");
    await apiRecordingUploadChunk(sessionId, index, blob, filename);
    pushMeetingDiagnostic("info", "chunk_upload_ok", `chunk=${index}`, { filename });
    state.setMeetingUploadedChunks(state.meetingUploadedChunks + 1);
    lowerPending();
    updateChunkStatus();
  });
  const tail = step.catch((err: unknown) => {
    lowerPending();
    setMeetingUploadError(tr("record_chunk_error"), err, { filename, chunkIndex: index });
    throw err;
  });
  state.setMeetingUploadChain(tail);
  return tail;
}
