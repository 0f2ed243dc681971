// What this device holds of a recording, saved as files: one per chunk, each named as the service
// would have received it, so nothing depends on the service to get the recording out.
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { persistMeetingDraftState } from "./draft";
import { pushMeetingDiagnostic } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import * as state from "./state";

/** Object URLs stay valid long enough for the download to read them. */
const URL_LIFETIME_MS = 60_000;

function download(blob: Blob, filename: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = filename;
  link.style.display = "none";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), URL_LIFETIME_MS);
}

export function saveMeetingRecordingToDisk(): void {
  const chunks = state.meetingUploadQueue;
  if (chunks.length === 0) return;
  for (const chunk of chunks) download(chunk.blob, chunk.filename);
  state.setMeetingSavedToDisk(true);
  pushMeetingDiagnostic("info", "recording_saved_to_disk", `files=${chunks.length}`);
  persistMeetingDraftState();
  showStatusMessage(`${tr("record_saved_to_disk")}: ${chunks.map((chunk) => chunk.filename).join(", ")}`, "ok");
  syncMeetingUi();
}
