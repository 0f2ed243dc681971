// The chunk status line under the recorder panel: what was sent, what waits and the latest
// diagnostic, or the upload's error. It is rewritten at every change of the session, and the
// session's draft is written with it.
import { $, setShown, setText } from "../core/dom";
import { tr } from "../core/i18n";
import { latestMeetingDiagnosticText } from "./diagnostics";
import { persistMeetingDraftState } from "./draft";
import { meetingConnectionLost, meetingLink, meetingReadyForFinalize } from "./phase";
import { chunkProgressText } from "./session-rules";
import * as state from "./state";

function setColor(line: HTMLElement, color: string): void {
  if (line.style.color !== color) line.style.color = color;
}

export function updateChunkStatus(): void {
  const line = $("#tsChunkStatus");
  if (!line) return;
  const { meetingSessionId, meetingUploadedChunks, meetingPendingChunks, meetingUploadError } = state;
  if (!meetingSessionId && meetingUploadedChunks === 0 && meetingPendingChunks === 0 && !meetingUploadError) {
    setShown(line, false);
    setText(line, "");
    return;
  }
  setShown(line, true);
  if (meetingUploadError) {
    setText(line, meetingUploadError);
    setColor(line, "var(--danger)");
  } else {
    const progress = chunkProgressText({
      uploaded: meetingUploadedChunks,
      pending: meetingPendingChunks,
      ready: meetingReadyForFinalize(),
      progressLabel: tr("record_chunk_progress"),
      savedLabel: tr("record_chunk_saved"),
      diagPrefix: tr("record_diag_prefix"),
      latestDiagnostic: meetingConnectionLost() ? "" : latestMeetingDiagnosticText(),
    });
    const lost = meetingConnectionLost();
    setText(line, lost ? `${progress} • ${tr(meetingLink === "stalled" ? "record_upload_stalled" : "record_connection_lost")}` : progress);
    setColor(line, lost ? "var(--danger)" : "var(--muted)");
  }
  persistMeetingDraftState();
}
