// The start: open the session, obtain the sources, choose the type, start the first instance.
import { setAssistantRuntimeIssue } from "../core/assistant";
import { tr } from "../core/i18n";
import { reportFrontendError } from "../core/monitoring";
import { showStatusMessage } from "../core/status";
import {
  currentBrowserFamily,
  getSelectedRecordKind,
  hasDisplayMedia,
  isMobileBrowser,
  isSafariBrowser,
  isYandexBrowser,
  supportsMeetingRecording,
  systemSoundDeviceLabel,
} from "./browser";
import { clearMeetingDiagnostics, describeMeetingError, makeDiagnosticMessage, pushMeetingDiagnostic, recentMeetingDiagnostics } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { rotateMeetingRecorder, startMeetingRecorderInstance } from "./recorder";
import { startMeetingTimers } from "./timers";
import { prepareMeetingRecorders } from "./recorder-choice";
import { startFailureIssue, startFailureKey } from "./recorder-rules";
import { meetingStep } from "./phase";
import { resetMeetingRecording } from "./reset";
import { setRecordingSessionAccess } from "./session";
import { currentMeetingEpoch } from "./session-life";
import { acquireAudioStream, acquireVideoStream } from "./sources";
import { apiRecordingStart } from "./session-api";
import { safeSessionId } from "./session-rules";
import * as state from "./state";
import { stopMeetingRecording } from "./stop";

const ROTATION_MS = { audio: 240_000, video: 60_000 } as const;

/** A test that drives the page by automation may ask for a shorter rotation; nobody else can. */
function rotationPeriod(kind: state.RecordKind): number {
  if (!navigator.webdriver) return ROTATION_MS[kind];
  const asked = Number(sessionStorage.getItem("ts_test_rotation_ms"));
  return Number.isFinite(asked) && asked >= 1000 ? asked : ROTATION_MS[kind];
}

function reportContext(mode: state.RecordKind): Record<string, unknown> {
  return { browser_family: currentBrowserFamily(), user_agent: navigator.userAgent ?? "", mode };
}

function showStartPrompt(kind: state.RecordKind, preferMicrophone: boolean, safariFallback: boolean): void {
  if (safariFallback) pushMeetingDiagnostic("warn", "safari_video_fallback_to_audio", "Safari recording falls back to microphone audio only");
  if (isYandexBrowser()) {
    pushMeetingDiagnostic("warn", "yandex_browser_recording_hint", "yandex browser detected for meeting recording");
    showStatusMessage(tr("err_record_yandex_hint"), "info");
    return;
  }
  const key =
    kind === "video"
      ? "record_prompt_video"
      : systemSoundDeviceLabel()
        ? "record_prompt_audio_app"
        : preferMicrophone
          ? "record_prompt_audio_mic"
          : "record_prompt_audio_tab";
  showStatusMessage(tr(key), "info");
}

/** Everything after the browser check; any failure here is a start failure. */
async function openSessionAndRecord(kind: state.RecordKind, requestedKind: state.RecordKind): Promise<void> {
  syncMeetingUi();
  // A new session: whatever the last one left goes (kept on this device if unsent).
  resetMeetingRecording();
  meetingStep("start");
  const epoch = currentMeetingEpoch();
  state.setMeetingRecordKind(kind);
  syncMeetingUi();

  const session = await apiRecordingStart(kind);
  // An id that cannot stand as one path segment counts as none.
  setRecordingSessionAccess(safeSessionId(session?.session_id), session?.access_token ?? "");
  pushMeetingDiagnostic("info", "recording_session_started", `session=${state.meetingSessionId ?? "none"}`, { recordKind: kind });
  if (!state.meetingSessionId) throw new Error("record_session_failed");

  const preferMicrophone = isSafariBrowser() || isMobileBrowser() || (!hasDisplayMedia() && !systemSoundDeviceLabel());
  showStartPrompt(kind, preferMicrophone, requestedKind === "video" && kind === "audio");

  const stream = kind === "video" ? await acquireVideoStream() : await acquireAudioStream(preferMicrophone);
  if (!stream) return;

  const mimeType = await prepareMeetingRecorders(stream, kind);
  state.setMeetingStream(stream);
  state.setMeetingRecorderMimeType(mimeType);
  pushMeetingDiagnostic("info", "recording_stream_ready", `mime=${mimeType || "browser-default"}`, {
    audioTracks: stream.getAudioTracks().length,
    videoTracks: stream.getVideoTracks().length,
  });
  state.setMeetingStartedAt(Date.now());
  // Shared video that ends ends the recording; of mixed sources, the last one left does.
  for (const track of stream.getTracks()) {
    track.addEventListener("ended", () => {
      pushMeetingDiagnostic("warn", "track_ended", `${track.kind} track ended`);
      const soundLeft = stream.getAudioTracks().some((audio) => audio.readyState === "live");
      if (state.meetingRecorder && (track.kind === "video" || !soundLeft)) void stopMeetingRecording();
    });
  }
  state.setMeetingChunkTimesliceMs(rotationPeriod(kind));
  if (!startMeetingRecorderInstance(epoch)) {
    // A sign-out meanwhile has ended this start: nothing records for the forgotten session.
    stream.getTracks().forEach((track) => track.stop());
    return;
  }
  startMeetingTimers(rotateMeetingRecorder);
  syncMeetingUi();
}

function handleStartFailure(err: unknown, requestedKind: state.RecordKind): void {
  resetMeetingRecording();
  state.setMeetingRecorder(null);
  state.setMeetingStream(null);
  syncMeetingUi();
  const detail = describeMeetingError(err);
  pushMeetingDiagnostic("error", "recording_start_failed", detail);
  const issue = startFailureIssue(detail);
  if (issue) setAssistantRuntimeIssue(issue, { mode: "record" });
  void reportFrontendError({
    title: "Meeting recording start failed",
    message: detail || tr("err_record_start_failed"),
    route: "/recording/start",
    context: { ...reportContext(requestedKind), diagnostics: recentMeetingDiagnostics() },
  });
  let message = makeDiagnosticMessage(tr(startFailureKey(err)), detail);
  if (isYandexBrowser()) message += " " + tr("err_record_yandex_hint");
  showStatusMessage(message, "error");
}

export async function startMeetingRecording(): Promise<void> {
  const requestedKind = getSelectedRecordKind();
  const kind = isSafariBrowser() ? "audio" : requestedKind;
  clearMeetingDiagnostics();
  if (!supportsMeetingRecording()) {
    pushMeetingDiagnostic("error", "unsupported_browser", "MediaRecorder or mediaDevices API is unavailable");
    const message = tr("err_record_unsupported");
    showStatusMessage(message, "error");
    void reportFrontendError({ title: "Meeting recording unsupported browser", message, route: "/recording/start", context: reportContext(requestedKind) });
    syncMeetingUi();
    return;
  }
  try {
    await openSessionAndRecord(kind, requestedKind);
  } catch (err) {
    handleStartFailure(err, requestedKind);
  }
}
