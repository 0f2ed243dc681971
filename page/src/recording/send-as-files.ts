// The pieces of a session the service no longer knows, sent as new file transcriptions through the
// page's file upload (one request, or a chunked upload for a large piece). A piece leaves this
// device only once the service has accepted it; a failure keeps the rest for another try or a save.
import { claimAccount } from "../core/account";
import { $ } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { resetProgress, startProgress } from "../core/progress";
import { ensureDeliveryAuth } from "../core/sign-in";
import { showStatusMessage } from "../core/status";
import { errorLine } from "../workflows/answer-rules";
import { showFinishedRun } from "../workflows/finished-run";
import { apiTranscribeFile, type TranscriptionAnswer } from "../workflows/upload-api";
import { removeMeetingChunks } from "./chunk-queue";
import { describeMeetingError, pushMeetingDiagnostic } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { CONTAINER_HEAD_BYTES, groupPieceFiles, opensContainer } from "./piece-files";
import { resetMeetingRecording } from "./reset";
import { currentMeetingEpoch, isMeetingSessionAlive } from "./session-life";
import { meetingPiecesSending, meetingSessionUnknown, setMeetingPiecesSending } from "./session-unknown";
import * as state from "./state";

const isTicked = (selector: string): boolean => $<HTMLInputElement>(selector)?.checked === true;

async function opensOwnFile(chunk: state.QueuedChunk): Promise<boolean> {
  return opensContainer(new Uint8Array(await chunk.blob.slice(0, CONTAINER_HEAD_BYTES).arrayBuffer()));
}

function asFile(chunks: state.QueuedChunk[]): File {
  const type = chunks[0].blob.type || state.meetingRecorderMimeType;
  return new File(chunks.map((chunk) => chunk.blob), chunks[0].filename, type ? { type } : {});
}

/**
 * Sends one file and shows its transcript as a file run does; false when it failed (told on the
 * status line). The pieces leave this device as soon as the service has accepted them.
 */
async function sendOne(parts: state.QueuedChunk[], epoch: number, sendEmail: boolean, sendAudio: boolean): Promise<boolean> {
  const file = asFile(parts);
  const account = claimAccount();
  const bar = startProgress();
  try {
    let answer: TranscriptionAnswer;
    try {
      answer = await apiTranscribeFile(file, sendEmail, sendAudio, false, bar);
    } catch (err) {
      console.error(err);
      pushMeetingDiagnostic("error", "piece_file_failed", describeMeetingError(err), { filename: file.name });
      if (isMeetingSessionAlive(epoch)) showStatusMessage(`${tr("record_files_failed")} ${errorLine(currentLang, err)}`, "error");
      return false;
    }
    if (!isMeetingSessionAlive(epoch)) return false;
    pushMeetingDiagnostic("info", "piece_file_sent", `pieces=${parts.length} bytes=${file.size}`, { filename: file.name });
    removeMeetingChunks(parts);
    await showFinishedRun({ mode: "file", sendEmail, sendAudio, account, bar }, answer);
    return isMeetingSessionAlive(epoch);
  } finally {
    resetProgress(bar);
  }
}

export async function sendMeetingPiecesAsFiles(): Promise<void> {
  if (meetingPiecesSending() || !meetingSessionUnknown() || state.meetingUploadQueue.length === 0) return;
  const sendEmail = isTicked("#tsSendEmail");
  const sendAudio = isTicked("#tsSendAudio");
  if (!ensureDeliveryAuth(sendEmail, sendAudio)) return;
  const epoch = currentMeetingEpoch();
  setMeetingPiecesSending(true);
  syncMeetingUi();
  try {
    const chunks = [...state.meetingUploadQueue];
    const { files, headless } = groupPieceFiles(chunks, await Promise.all(chunks.map(opensOwnFile)));
    let sent = 0;
    for (const parts of files) {
      showStatusMessage(`${tr("record_files_sending")} ${sent + 1} / ${files.length}`, "info");
      if (!(await sendOne(parts, epoch, sendEmail, sendAudio))) return;
      sent += 1;
    }
    const summary = `${tr("record_files_sent")}: ${sent}.`;
    if (headless.length > 0) {
      showStatusMessage(sent > 0 ? `${summary} ${tr("record_files_headless")}` : tr("record_files_headless"), "error");
      return;
    }
    // Nothing of the recording is left on this device: the session goes with its record.
    resetMeetingRecording();
    showStatusMessage(summary, "ok");
  } finally {
    setMeetingPiecesSending(false);
    syncMeetingUi();
  }
}
