// The recorder's slices: each one is written to the vault as it arrives, and joined with the
// slices before it into one piece at a cut (a rotation, the stop, a pause), so that the chunk
// sent is still the whole output of its stretch of one recorder instance.
import { enqueueMeetingChunkUpload } from "./chunk-queue";
import { describeMeetingError, pushMeetingDiagnostic } from "./diagnostics";
import { MIN_MEETING_CHUNK_BYTES } from "./session-rules";
import * as state from "./state";
import { onVaultWriteFailure, vaultAddSlice } from "./vault";

/** How often a recorder instance hands over its data: at most this much is lost to a crash. */
export const MEETING_SLICE_MS = 4000;

// The recording goes on in memory; only its safety against a crash is gone.
onVaultWriteFailure((err) => pushMeetingDiagnostic("warn", "vault_write_failed", describeMeetingError(err)));

let sliceSeq = 0;
let cutDue = false;

/** After a flush before a pause: the piece ends with the last slice delivered before the pause. */
export function cutMeetingPieceAtPause(): void {
  cutDue = true;
}

/** The recorder has told its pause: the piece asked to be cut ends here. */
export function meetingRecorderPaused(): void {
  if (!cutDue) return;
  cutDue = false;
  cutMeetingPiece(false);
}

export function keepMeetingSlice(blob: Blob): void {
  const sessionId = state.meetingSessionId;
  if (!sessionId) return;
  if (blob.size > 0) {
    if (state.meetingPieceSlices.length === 0) {
      pushMeetingDiagnostic("info", "recorder_dataavailable", `size=${blob.size} type=${blob.type || "unknown"}`);
    }
    state.meetingPieceSlices.push(blob);
    vaultAddSlice({ sessionId, piece: state.meetingPiece, seq: sliceSeq, blob });
    sliceSeq += 1;
  }
}

/**
 * Closes the open piece and queues it. Within a running instance a piece under the size floor is
 * not cut but grows on, so no byte is dropped; at the end of an instance it is dropped, as its
 * remainder cannot join the next instance's file.
 */
export function cutMeetingPiece(instanceEnded: boolean): void {
  const slices = state.meetingPieceSlices;
  const bytes = slices.reduce((sum, slice) => sum + slice.size, 0);
  if (!instanceEnded && bytes < MIN_MEETING_CHUNK_BYTES) return;
  const piece = state.meetingPiece;
  state.setMeetingPiece(piece + 1);
  state.setMeetingPieceSlices([]);
  sliceSeq = 0;
  cutDue = false;
  if (slices.length === 0) return;
  const type = slices[0].type || state.meetingRecorderMimeType;
  void enqueueMeetingChunkUpload(new Blob(slices, type ? { type } : {}), piece).catch(() => undefined);
}

/** A reset or a new session starts at piece 0 with nothing open. */
export function resetMeetingPieces(): void {
  state.setMeetingPiece(0);
  state.setMeetingPieceSlices([]);
  sliceSeq = 0;
  cutDue = false;
}
