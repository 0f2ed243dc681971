// Capture sources: the shared tab's or screen's audio mixed with the microphone, or the screen's
// picture with that audio.
import { showStatusMessage } from "../core/status";
import { tr } from "../core/i18n";
import { hasDisplayMedia, hasUserMedia, isSafariBrowser, systemSoundDeviceLabel, videoUnavailableInApp } from "./browser";
import { describeMeetingError, pushMeetingDiagnostic } from "./diagnostics";
import { type MixInput, connectMix, mixChannelCount, recordingAudioContext } from "./audio-context";
import { mixedForEncodedCapture } from "./encoded-capture";
import { OPUS_RATE } from "./opus-packets";
import { encodedRecorderCertain } from "./recorder-choice";
import { resetMeetingRecording } from "./reset";
import * as state from "./state";

const SYSTEM_GAIN = 1.0;
const MICROPHONE_GAIN = 1.6;

function keepSource(stream: MediaStream): MediaStream {
  state.meetingSourceStreams.push(stream);
  return stream;
}

const stopTracks = (stream: MediaStream | null): void => stream?.getTracks().forEach((track) => track.stop());

async function requestMicrophone(detail: string): Promise<MediaStream> {
  pushMeetingDiagnostic("info", "microphone_requested", detail);
  return keepSource(await navigator.mediaDevices.getUserMedia({ audio: true }));
}

/** A microphone that is refused or fails leaves the recording without it. */
async function optionalMicrophone(detail: string): Promise<MediaStream | null> {
  if (!hasUserMedia()) return null;
  try {
    return await requestMicrophone(detail);
  } catch {
    return null;
  }
}

async function requestDisplay(detail: string): Promise<MediaStream> {
  pushMeetingDiagnostic("info", "display_capture_requested", detail);
  return keepSource(await navigator.mediaDevices.getDisplayMedia({ video: true, audio: true }));
}

/**
 * The sources' sound mixed, with the system's picture when asked. The page's own encoder mixes
 * inside its capture; only MediaRecorder needs the mix as a stream of its own.
 */
export async function createMixedAudioStream({
  systemStream,
  micStream,
  includeVideo = false,
}: {
  systemStream: MediaStream | null;
  micStream: MediaStream | null;
  includeVideo?: boolean;
}): Promise<MediaStream> {
  const inputs: MixInput[] = [];
  for (const [stream, gain] of [[systemStream, SYSTEM_GAIN], [micStream, MICROPHONE_GAIN]] as const) {
    const tracks = stream?.getAudioTracks() ?? [];
    if (tracks.length > 0) inputs.push({ tracks, gain });
  }
  if (inputs.length === 0) throw new Error("no_audio");
  if (!includeVideo && encodedRecorderCertain()) return mixedForEncodedCapture(inputs);
  const context = recordingAudioContext();
  state.setMeetingAudioContext(context);
  if (context.state === "suspended") await context.resume().catch(() => undefined);
  const destination = context.createMediaStreamDestination();
  destination.channelCount = mixChannelCount(inputs);
  connectMix(context, inputs, destination);
  const videoTracks = includeVideo && systemStream ? systemStream.getVideoTracks() : [];
  return new MediaStream([...videoTracks, ...destination.stream.getAudioTracks()]);
}

function refuseVideo(): null {
  showStatusMessage(tr(videoUnavailableInApp() ? "err_record_video_unavailable_app" : "err_record_video_unsupported"), "error");
  resetMeetingRecording();
  return null;
}

/** The screen's picture with its audio and the microphone; null when the start has ended. */
export async function acquireVideoStream(): Promise<MediaStream | null> {
  if (!hasDisplayMedia() || videoUnavailableInApp()) {
    pushMeetingDiagnostic("error", "display_media_unsupported", "getDisplayMedia is unavailable for video recording");
    return refuseVideo();
  }
  const display = await requestDisplay("requesting screen and system audio");
  if (display.getVideoTracks().length === 0) {
    stopTracks(display);
    pushMeetingDiagnostic("error", "display_capture_missing_video", "display stream returned without video tracks");
    return refuseVideo();
  }
  const microphone = await optionalMicrophone("requesting microphone for video recording");
  return createMixedAudioStream({ systemStream: display, micStream: microphone, includeVideo: true });
}

interface AudioAttempt {
  stream: MediaStream | null;
  microphone: MediaStream | null;
  lastError: unknown;
}

async function microphoneAttempt(attempt: AudioAttempt, requestDetail: string, noTracksDetail: string): Promise<void> {
  try {
    const microphone = await requestMicrophone(requestDetail);
    const tracks = microphone.getAudioTracks();
    if (tracks.length > 0) {
      attempt.microphone = microphone;
      attempt.stream = new MediaStream(tracks);
      pushMeetingDiagnostic("info", "microphone_ready", `tracks=${tracks.length}`);
    } else {
      stopTracks(microphone);
      attempt.lastError = new Error("no_audio");
      pushMeetingDiagnostic("warn", "microphone_no_tracks", noTracksDetail);
    }
  } catch (err) {
    attempt.lastError = err;
    pushMeetingDiagnostic("warn", "microphone_failed", describeMeetingError(err));
  }
}

async function displayAudioAttempt(attempt: AudioAttempt): Promise<void> {
  try {
    const display = await requestDisplay("requesting tab/screen audio");
    display.getVideoTracks().forEach((track) => track.stop());
    const tracks = display.getAudioTracks();
    if (tracks.length === 0) {
      stopTracks(display);
      attempt.lastError = new Error("no_audio");
      pushMeetingDiagnostic("warn", "display_audio_missing", "display stream returned without audio tracks");
      return;
    }
    const microphone = attempt.microphone ?? (await optionalMicrophone("requesting microphone for mixed audio"));
    attempt.stream = await createMixedAudioStream({ systemStream: new MediaStream(tracks), micStream: microphone });
    pushMeetingDiagnostic("info", "display_audio_ready", `tracks=${tracks.length}`);
  } catch (err) {
    attempt.lastError = err;
    pushMeetingDiagnostic("warn", "display_audio_failed", describeMeetingError(err));
  }
}

// The app's device for what the computer plays is a recording device like a microphone: raw, with
// none of the processing meant for a voice, and at the rate the recording is encoded at: left to
// itself the web view takes 44.1 kHz, which the sound server and then the mix each resample.
const SYSTEM_SOUND_CONSTRAINTS = { echoCancellation: false, noiseSuppression: false, autoGainControl: false, sampleRate: OPUS_RATE };

/**
 * With no microphone on the system the web view hands out the computer's sound device in its
 * place; mixed in again it would double that sound and clip. The computer's sound alone is kept.
 */
function realMicrophone(microphone: MediaStream, systemDeviceId: string): MediaStream | null {
  const [track] = microphone.getAudioTracks();
  if (track?.getSettings().deviceId !== systemDeviceId) return microphone;
  stopTracks(microphone);
  pushMeetingDiagnostic("warn", "microphone_missing", "only the computer's sound device is offered");
  showStatusMessage(tr("record_no_microphone_app"), "info");
  return null;
}

/**
 * Inside the app, what the computer plays comes from the host's device instead of a shared tab:
 * no screen-share prompt. Its label shows only once the microphone is allowed, so the microphone
 * comes first; without the device the microphone alone is recorded.
 */
async function systemSoundAttempt(attempt: AudioAttempt, label: string): Promise<void> {
  try {
    const microphone = await requestMicrophone("requesting microphone for mixed audio");
    attempt.microphone = microphone;
    pushMeetingDiagnostic("info", "system_sound_requested", "requesting the computer's sound");
    const devices = await navigator.mediaDevices.enumerateDevices();
    const device = devices.find((candidate) => candidate.kind === "audioinput" && candidate.label === label);
    if (!device) {
      pushMeetingDiagnostic("warn", "system_sound_missing", "the computer's sound device is not offered");
      attempt.stream = await createMixedAudioStream({ systemStream: null, micStream: microphone });
      return;
    }
    const system = keepSource(
      await navigator.mediaDevices.getUserMedia({ audio: { deviceId: { exact: device.deviceId }, ...SYSTEM_SOUND_CONSTRAINTS } }),
    );
    attempt.stream = await createMixedAudioStream({ systemStream: system, micStream: realMicrophone(microphone, device.deviceId) });
    pushMeetingDiagnostic("info", "system_sound_ready", `tracks=${system.getAudioTracks().length}`);
  } catch (err) {
    attempt.lastError = err;
    pushMeetingDiagnostic("warn", "system_sound_failed", describeMeetingError(err));
  }
}

/** Up to three attempts: microphone first where it is preferred, the computer's sound, microphone last. */
export async function acquireAudioStream(preferMicrophone: boolean): Promise<MediaStream> {
  const attempt: AudioAttempt = { stream: null, microphone: null, lastError: null };
  if (preferMicrophone && hasUserMedia()) {
    await microphoneAttempt(attempt, "requesting microphone as primary source", "microphone stream returned without audio tracks");
  }
  const systemSound = systemSoundDeviceLabel();
  if (!attempt.stream && systemSound && hasUserMedia()) await systemSoundAttempt(attempt, systemSound);
  else if (!attempt.stream && !isSafariBrowser() && hasDisplayMedia()) await displayAudioAttempt(attempt);
  if (!attempt.stream && hasUserMedia()) {
    await microphoneAttempt(attempt, "requesting microphone as fallback source", "fallback microphone stream returned without audio tracks");
  }
  if (attempt.stream) return attempt.stream;
  pushMeetingDiagnostic("error", "audio_stream_unavailable", attempt.lastError ? describeMeetingError(attempt.lastError) : "no_audio");
  throw attempt.lastError ?? new Error("no_audio");
}
