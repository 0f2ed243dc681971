// The recorder panel's view: the refresh that derives every control and the status text from the
// recorder and the session.
import { $, setDisabled, setHidden, setShown, setText } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { currentMode } from "../core/modes";
import { supportsMeetingRecording } from "./browser";
import { updateChunkStatus } from "./chunk-status";
import { meetingConnectionLost, meetingLink, meetingPhase, meetingReadyForFinalize, meetingRecordingRuns, meetingUnderWay } from "./phase";
import { formatMeetingElapsed, recordStatusRow, requestingAccessText } from "./recorder-rules";
import { meetingPiecesSending, meetingSessionUnknown } from "./session-unknown";
import * as state from "./state";
import { writeRecordStatus } from "./status-line";

/** The status row's text and, while it shows one, its elapsed time. */
function statusText(recording: boolean, paused: boolean): { text: string; clock: string } {
  const row = recordStatusRow({
    supported: supportsMeetingRecording(),
    starting: meetingPhase === "starting",
    recording,
    paused,
    stopping: meetingPhase === "stopping",
    closing: meetingPhase === "closing",
    connectionLost: meetingConnectionLost(),
    stalled: meetingLink === "stalled",
    finalizing: meetingPhase === "finalizing",
    uploadError: state.meetingUploadError,
    sessionOpen: state.meetingSessionId !== null,
    ready: meetingReadyForFinalize(),
  });
  if (row.kind === "requesting") return { text: requestingAccessText(currentLang), clock: "" };
  if (row.kind === "error") return { text: row.text, clock: "" };
  const text = tr(row.key);
  if (!row.withElapsed || state.meetingStartedAt === null) return { text, clock: "" };
  return { text, clock: formatMeetingElapsed(Date.now() - state.meetingStartedAt) };
}

/** The submit can finish the session: it is ready, or nothing is under way and retries may go on. */
function sessionFinishable(): boolean {
  if (meetingReadyForFinalize()) return true;
  return state.meetingSessionId !== null && meetingPhase !== "closing" && meetingPhase !== "stopping" && meetingLink !== "refused";
}

export function syncMeetingUi(): void {
  const recorder = state.meetingRecorder;
  const recording = meetingRecordingRuns();
  // A pause shows at once; the recorder takes it a moment later (recorder.ts).
  const paused = meetingPhase === "paused";
  const busy = meetingUnderWay() || meetingPiecesSending();

  setHidden($("#tsRecordDot"), !recording);
  updateChunkStatus();

  const start = $<HTMLButtonElement>("#tsRecordStart");
  setDisabled(start, busy);
  const startState = meetingPhase === "starting" ? "starting" : recording ? "recording" : "idle";
  if (start && start.dataset.state !== startState) start.dataset.state = startState;
  setDisabled($<HTMLButtonElement>("#tsRecordPause"), !recorder);
  setText($("#tsRecordPause"), tr(paused ? "btn_record_resume" : "btn_record_pause"));
  setDisabled($<HTMLButtonElement>("#tsRecordStop"), !recording);
  const kept = !recording && meetingPhase !== "starting" && state.meetingUploadQueue.length > 0;
  setShown($("#tsRecordSave"), kept);
  setShown($("#tsRecordSendFiles"), kept && meetingSessionUnknown());
  setDisabled($<HTMLButtonElement>("#tsRecordSendFiles"), meetingPiecesSending());

  const recordBlocks = currentMode === "record" && (!sessionFinishable() || state.meetingUploadError !== "" || recording);
  setDisabled($<HTMLButtonElement>("#tsStartBtn"), meetingPhase === "finalizing" || meetingPhase === "stopping" || recordBlocks);

  const { text, clock } = statusText(recording, paused);
  writeRecordStatus($("#tsRecordStatus"), text, clock);
}
