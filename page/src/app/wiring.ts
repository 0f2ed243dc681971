// The redraws that floor modules hand upwards, registered once before any handler can fire.
import { syncAssistantHint } from "../core/assistant";
import { onModeChanged, pinRecordModeWhile } from "../core/modes";
import { onProgressReset } from "../core/progress";
import { meetingPinsRecordMode } from "../recording/phase";
import { clearSelectedFileCard, emptyFileInput, redrawSelectedFileCard, stopFileProcessingTransition } from "../workflows/file-card";
import { loadedRecorder } from "./recorder-load";

export function wireRedraws(): void {
  pinRecordModeWhile(meetingPinsRecordMode);
  // The chosen file, then the recorder panel, then the guidance card.
  onModeChanged((view) => {
    if (view.dropsFile) {
      emptyFileInput();
      clearSelectedFileCard();
    } else {
      redrawSelectedFileCard();
    }
    loadedRecorder()?.syncMeetingUi();
    syncAssistantHint();
  });
  // A reset bar also cancels the file card's pending switch to "processing".
  onProgressReset(stopFileProcessingTransition);
}
