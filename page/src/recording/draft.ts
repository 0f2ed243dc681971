// The unfinished recording session kept in session storage, so that it survives a reload.
import { showStatusMessage } from "../core/status";
import { tr } from "../core/i18n";
import { syncMeetingUi } from "./panel";
import { setRecordingSessionAccess } from "./session";
import { DRAFT_KEYS, parseMeetingDraft } from "./session-rules";
import * as state from "./state";

/** Writes the five keys while the session has an id and a token, and removes them otherwise. */
export function persistMeetingDraftState(): void {
  try {
    if (state.meetingSessionId && state.meetingSessionAccessToken) {
      sessionStorage.setItem(DRAFT_KEYS.sessionId, state.meetingSessionId);
      sessionStorage.setItem(DRAFT_KEYS.accessToken, state.meetingSessionAccessToken);
      sessionStorage.setItem(DRAFT_KEYS.ready, state.meetingReadyForFinalize ? "1" : "0");
      sessionStorage.setItem(DRAFT_KEYS.uploadedChunks, String(state.meetingUploadedChunks));
      sessionStorage.setItem(DRAFT_KEYS.kind, state.meetingRecordKind || "audio");
    } else {
      for (const key of Object.values(DRAFT_KEYS)) sessionStorage.removeItem(key);
    }
  } catch {
    // Without session storage the session simply does not survive a reload.
  }
}

function readStored(key: string): string | null {
  try {
    return sessionStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Brings a stored session back at start-up; true when there was one. */
export function restoreMeetingDraftState(): boolean {
  if (state.meetingRecorder || state.meetingStarting || state.meetingStopping || state.meetingFinalizing) return false;
  const draft = parseMeetingDraft(readStored);
  if (!draft) return false;
  setRecordingSessionAccess(draft.sessionId, draft.accessToken);
  state.setMeetingReadyForFinalize(draft.ready);
  state.setMeetingUploadedChunks(draft.uploadedChunks);
  state.setMeetingPendingChunks(0);
  state.setMeetingRecordKind(draft.kind);
  syncMeetingUi();
  if (draft.ready) showStatusMessage(tr("record_restore_ready"), "ok");
  else showStatusMessage(tr("record_restore_pending"), "info");
  return true;
}
