// Leaving the page while a recording runs, stops or still sends asks the user first: the browser
// shows its own warning.
import { meetingLink, meetingUnderWay } from "./phase";
import * as state from "./state";

export function meetingRecordingInFlight(): boolean {
  return (
    meetingUnderWay() || (state.meetingUploadQueue.length > 0 && meetingLink !== "refused" && meetingLink !== "stalled")
  );
}

export function attachLeaveGuard(): void {
  window.addEventListener("beforeunload", (event) => {
    if (!meetingRecordingInFlight()) return;
    event.preventDefault();
    // Older engines show the warning only when a return value is set.
    event.returnValue = "";
  });
}
