// The unfinished session as this device keeps it: its record in the vault follows every change of
// the session; a reset lets it go only when nothing of the recording would be lost with it.
import { pushMeetingDiagnostic } from "./diagnostics";
import { meetingReadyForFinalize } from "./phase";
import * as state from "./state";
import { vaultDropPiece, vaultForgetSession, vaultSaveSession, type VaultSession } from "./vault";

let lastWritten = "";

function currentRecord(): VaultSession | null {
  const id = state.meetingSessionId;
  if (!id) return null;
  return {
    id,
    accessToken: state.meetingSessionAccessToken,
    kind: state.meetingRecordKind,
    mimeType: state.meetingRecorderMimeType,
    nextIndex: state.meetingChunkIndex,
    uploaded: state.meetingUploadedChunks,
    ready: meetingReadyForFinalize(),
    queued: state.meetingUploadQueue.map(({ piece, index, blob }) => ({ piece, index, type: blob.type })),
    savedToDisk: state.meetingSavedToDisk,
    updatedAt: Date.now(),
  };
}

/** Whether a change needs writing: the record is compared without its time. */
function changed(record: VaultSession): boolean {
  const text = JSON.stringify({ ...record, updatedAt: 0 });
  if (text === lastWritten) return false;
  lastWritten = text;
  return true;
}

/** Writes the session's record when it changed; runs after every change of the session. */
export function persistMeetingDraftState(): void {
  const record = currentRecord();
  if (record && changed(record)) vaultSaveSession(record);
}

/** The piece is done with (accepted, or too small to send): its slices go with the record that no longer lists it. */
export function forgetPersistedPiece(piece: number): void {
  const record = currentRecord();
  if (!record) return;
  changed(record);
  vaultDropPiece(record, piece);
}

/** Whether this device holds part of the recording that the service has not accepted. */
export function meetingHasLocalData(): boolean {
  return state.meetingUploadQueue.length > 0 || state.meetingPieceSlices.length > 0;
}

/**
 * At a reset: the record goes unless it holds data the service never got and the user did not
 * save; such a recording stays on the device and is offered again at the next start.
 */
export function releaseMeetingDraft(): void {
  const id = state.meetingSessionId;
  lastWritten = "";
  if (!id) return;
  if (meetingHasLocalData() && !state.meetingSavedToDisk) {
    pushMeetingDiagnostic("warn", "recording_kept_on_device", `session=${id} chunks=${state.meetingUploadQueue.length}`);
    return;
  }
  vaultForgetSession(id);
}
