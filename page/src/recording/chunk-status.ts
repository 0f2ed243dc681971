// The chunk status line under the recorder panel: what was sent, what waits and the latest
// diagnostic, or the upload's error. It is rewritten at every change of the session, and the
// session's draft is written with it.
// Progress with its diagnostic keeps to one line, cut short with the whole text in its tooltip:
// the diagnostic changes length all the time, and a line that wrapped and unwrapped moved, and
// so redrew, everything below it in the form. Errors and a lost connection wrap: never cut short.
import { $, setShown, setText } from "../core/dom";
import { tr } from "../core/i18n";
import { latestMeetingDiagnosticText } from "./diagnostics";
import { persistMeetingDraftState } from "./draft";
import { meetingConnectionLost, meetingLink, meetingReadyForFinalize } from "./phase";
import { chunkProgressText } from "./session-rules";
import * as state from "./state";

/** "progress" is the one-line look, "danger" wraps; an empty text clears the tooltip too. */
function writeLine(line: HTMLElement, tone: "progress" | "danger", text: string): void {
  if (line.dataset.tone !== tone) line.dataset.tone = tone;
  setText(line, text);
  const title = tone === "progress" ? text : "";
  if (line.title !== title) line.title = title;
}

export function updateChunkStatus(): void {
  const line = $("#tsChunkStatus");
  if (!line) return;
  const { meetingSessionId, meetingUploadedChunks, meetingPendingChunks, meetingUploadError } = state;
  if (!meetingSessionId && meetingUploadedChunks === 0 && meetingPendingChunks === 0 && !meetingUploadError) {
    setShown(line, false);
    writeLine(line, "progress", "");
    return;
  }
  setShown(line, true);
  if (meetingUploadError) {
    writeLine(line, "danger", meetingUploadError);
  } else {
    const lost = meetingConnectionLost();
    const progress = chunkProgressText({
      uploaded: meetingUploadedChunks,
      pending: meetingPendingChunks,
      ready: meetingReadyForFinalize(),
      progressLabel: tr("record_chunk_progress"),
      savedLabel: tr("record_chunk_saved"),
      diagPrefix: tr("record_diag_prefix"),
      latestDiagnostic: lost ? "" : latestMeetingDiagnosticText(),
    });
    if (lost) writeLine(line, "danger", `${progress} • ${tr(meetingLink === "stalled" ? "record_upload_stalled" : "record_connection_lost")}`);
    else writeLine(line, "progress", progress);
  }
  persistMeetingDraftState();
}
