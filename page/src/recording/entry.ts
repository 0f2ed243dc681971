// What the page calls of the recorder once its file has arrived: the panel's drawing and buttons,
// recovery at start-up, the submit of a recording, and the reset and stop a sign-out asks for.
export { syncMeetingUi } from "./panel";
export { onRecordPause, onRecordSave, onRecordSendFiles, onRecordStart, onRecordStop } from "./panel-buttons";
export { submitMeetingRecording } from "./record-submit";
export { recoverMeetingRecording } from "./recovery";
export { resetMeetingRecording } from "./reset";
export { stopMeetingRecording } from "./stop";
