// At start-up: an unfinished recording kept on this device (after a reload, a closed window, a
// crash) comes back with every slice it had, ready to be finished or saved to disk.
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { currentMeetingFilename, requeueMeetingChunk } from "./chunk-queue";
import { pushMeetingDiagnostic } from "./diagnostics";
import { persistMeetingDraftState } from "./draft";
import { syncMeetingUi } from "./panel";
import { meetingPhase, meetingReadyForFinalize, meetingStep } from "./phase";
import { setRecordingSessionAccess } from "./session";
import { DRAFT_KEYS, MIN_MEETING_CHUNK_BYTES, parseMeetingDraft, safeSessionId } from "./session-rules";
import * as state from "./state";
import { vaultLoad, type RecoveredRecording } from "./vault";

function readStored(key: string): string | null {
  try {
    return sessionStorage.getItem(key);
  } catch {
    return null;
  }
}

/** A session stored by an earlier version of the page, in session storage; read once, then removed. */
function takeOlderDraft(): RecoveredRecording | null {
  const draft = parseMeetingDraft(readStored);
  try {
    for (const key of Object.values(DRAFT_KEYS)) sessionStorage.removeItem(key);
  } catch {
    // Nothing stored that could be removed.
  }
  if (!draft) return null;
  const session = {
    id: draft.sessionId,
    accessToken: draft.accessToken,
    kind: draft.kind,
    mimeType: "",
    nextIndex: draft.uploadedChunks,
    uploaded: draft.uploadedChunks,
    ready: draft.ready,
    queued: [],
    savedToDisk: false,
    updatedAt: Date.now(),
  };
  return { session, pieces: new Map() };
}

/** Puts the recovered pieces back into the queue: the queued ones under their index, open ones after. */
function requeuePieces({ session, pieces }: RecoveredRecording): void {
  const queued = new Set(session.queued.map((entry) => entry.piece));
  let nextIndex = session.nextIndex;
  for (const entry of session.queued) {
    const slices = pieces.get(entry.piece) ?? [];
    const blob = new Blob(slices, entry.type ? { type: entry.type } : {});
    requeueMeetingChunk({ index: entry.index, piece: entry.piece, blob, filename: currentMeetingFilename(entry.index, entry.type) });
  }
  // Pieces the recorder was still writing when the page went: each ends where its slices end.
  const open = [...pieces.keys()].filter((piece) => !queued.has(piece)).sort((a, b) => a - b);
  for (const piece of open) {
    const slices = pieces.get(piece) ?? [];
    const type = slices[0]?.type || session.mimeType;
    const blob = new Blob(slices, type ? { type } : {});
    if (blob.size < MIN_MEETING_CHUNK_BYTES) continue;
    requeueMeetingChunk({ index: nextIndex, piece, blob, filename: currentMeetingFilename(nextIndex, type) });
    nextIndex += 1;
  }
  state.setMeetingChunkIndex(nextIndex);
  state.setMeetingPiece(Math.max(-1, ...pieces.keys()) + 1);
}

function restore(recording: RecoveredRecording): void {
  const { session } = recording;
  setRecordingSessionAccess(session.id, session.accessToken);
  state.setMeetingRecordKind(session.kind === "video" ? "video" : "audio");
  state.setMeetingRecorderMimeType(session.mimeType);
  if (session.ready) meetingStep("recovered");
  state.setMeetingUploadedChunks(Math.max(0, session.uploaded));
  state.setMeetingSavedToDisk(session.savedToDisk);
  requeuePieces(recording);
  pushMeetingDiagnostic("info", "recording_recovered", `session=${session.id} chunks=${state.meetingUploadQueue.length} ready=${session.ready}`);
  persistMeetingDraftState();
  syncMeetingUi();
}

const busy = (): boolean => meetingPhase !== "idle" || state.meetingSessionId !== null;

/** Brings back the newest unfinished recording; true when there was one. */
export async function recoverMeetingRecording(): Promise<boolean> {
  const older = takeOlderDraft();
  if (busy()) return false;
  const kept = await vaultLoad();
  const candidates = older && !kept.some((entry) => entry.session.id === older.session.id) ? [...kept, older] : kept;
  const recording = candidates.find((entry) => safeSessionId(entry.session.id) !== null);
  for (const entry of candidates) {
    if (safeSessionId(entry.session.id) === null) pushMeetingDiagnostic("warn", "recording_id_refused", "a stored session id has no safe form");
  }
  // A start the user pressed meanwhile wins; the recording found stays kept for the next time.
  if (!recording || busy()) return false;
  restore(recording);
  if (state.meetingUploadQueue.length > 0) showStatusMessage(tr("record_restore_local"), "info");
  else if (meetingReadyForFinalize()) showStatusMessage(tr("record_restore_ready"), "ok");
  else showStatusMessage(tr("record_restore_pending"), "info");
  return true;
}
