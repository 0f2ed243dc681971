// The one entry point of a transcription: the form's submit, by the mode the form is in.
import { $ } from "../core/dom";
import { currentLang } from "../core/i18n";
import { currentMode } from "../core/modes";
import { showStatusMessage } from "../core/status";
import { submitFile, submitLink, type SubmitOptions } from "../workflows/submit";
import { isBackgroundPromptOpen } from "../workflows/background-prompt";
import { errorLine } from "../workflows/answer-rules";
import { withRecorder } from "./recorder-load";

const isTicked = (selector: string): boolean => $<HTMLInputElement>(selector)?.checked === true;

/** Never rejects: every failure of a run ends on the status line. */
export async function handleTranscriptionSubmit(options: SubmitOptions = {}): Promise<void> {
  // The open prompt belongs to the submission that asked; a repeated submit neither answers it
  // nor starts a run of its own.
  if (isBackgroundPromptOpen()) return;
  const sendEmail = isTicked("#tsSendEmail");
  const sendAudio = isTicked("#tsSendAudio");
  const mode = currentMode;
  try {
    // Record mode has no background offer: the recorder panel checks and finalizes its session.
    if (mode === "record") await withRecorder((recorder) => recorder.submitMeetingRecording(sendEmail, sendAudio));
    else if (mode === "link") await submitLink({ mode, sendEmail, sendAudio, background: false }, options);
    else await submitFile({ mode: "file", sendEmail, sendAudio, background: false }, options);
  } catch (err) {
    // A fault in drawing the outcome still ends on the status line.
    console.error(err);
    showStatusMessage(errorLine(currentLang, err), "error");
  }
}
