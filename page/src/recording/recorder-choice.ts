// Which recorder records: the web view's MediaRecorder wherever it writes WebM or Opus, else, for
// audio, the encoded recorder. Chosen by what the web view can do, never by its name.
import { isSafariBrowser } from "./browser";
import { pushMeetingDiagnostic } from "./diagnostics";
import { encodedCaptureOf } from "./encoded-capture";
import { ENCODED_RECORDING_TYPE, canRecordEncoded, createEncodedRecorder } from "./encoded-recorder";
import { chooseRecordingMimeType, recordingMimeTypes } from "./recorder-rules";
import type { MeetingRecorder, RecordKind } from "./state";

const PROBE_SLICE_MS = 100;
// Generous: a busy machine may take seconds for the first slice of a recorder that works.
const PROBE_LIMIT_MS = 3000;

// Some engines' MediaRecorder claims WebM or Opus yet delivers no bytes (WebKitGTK over an older
// GStreamer). That is a fact of the engine, learnt once from the first recording's own stream.
let mediaRecorderDelivers: boolean | undefined;

function mediaRecorderTypeTest(): ((type: string) => boolean) | null {
  return typeof MediaRecorder.isTypeSupported === "function" ? (type) => MediaRecorder.isTypeSupported(type) : null;
}

const writesWebmOrOpus = (type: string): boolean => /webm|opus/i.test(type);

/** True when a short recording of the stream's audio yields no byte within the limit. */
function probeDeliversNothing(stream: MediaStream, mimeType: string): Promise<boolean> {
  return new Promise((resolve) => {
    let recorder: MediaRecorder;
    try {
      recorder = new MediaRecorder(new MediaStream(stream.getAudioTracks()), { mimeType });
      recorder.start(PROBE_SLICE_MS);
    } catch {
      resolve(true);
      return;
    }
    const finish = (nothing: boolean): void => {
      clearTimeout(limit);
      recorder.ondataavailable = null;
      recorder.onerror = null;
      if (recorder.state !== "inactive") recorder.stop();
      resolve(nothing);
    };
    const limit = setTimeout(() => finish(true), PROBE_LIMIT_MS);
    recorder.ondataavailable = (event) => {
      if (event.data.size > 0) finish(false);
    };
    recorder.onerror = () => finish(true);
  });
}

async function mediaRecorderWorks(stream: MediaStream, mimeType: string): Promise<boolean> {
  if (mediaRecorderDelivers === undefined) {
    mediaRecorderDelivers = !(await probeDeliversNothing(stream, mimeType));
    if (!mediaRecorderDelivers) pushMeetingDiagnostic("warn", "recorder_probe_empty", `mime=${mimeType}`);
  }
  return mediaRecorderDelivers;
}

// The browser's list does not depend on the kind.
const engineTypeFor = (): string => chooseRecordingMimeType(recordingMimeTypes(isSafariBrowser()), mediaRecorderTypeTest());

/** Whether the encoded recorder may record this kind at all; Safari's own MP4 recording stays as it is. */
const encodedPossible = (kind: RecordKind): boolean => kind === "audio" && !isSafariBrowser() && canRecordEncoded();

/** The type of a new recording. */
async function chooseMeetingMimeType(stream: MediaStream, kind: RecordKind): Promise<string> {
  const chosen = engineTypeFor();
  if (!encodedPossible(kind)) return chosen;
  if (writesWebmOrOpus(chosen) && (await mediaRecorderWorks(stream, chosen))) return chosen;
  return ENCODED_RECORDING_TYPE;
}

function recordsEncoded(mimeType: string): boolean {
  const test = mediaRecorderTypeTest();
  return mimeType === ENCODED_RECORDING_TYPE && (mediaRecorderDelivers === false || (test !== null && !test(mimeType)));
}

/** True when an audio recording is known to go to the encoded recorder before its sound is mixed. */
export function encodedRecorderCertain(): boolean {
  if (!encodedPossible("audio")) return false;
  const mediaRecorderRuledOut = !writesWebmOrOpus(engineTypeFor()) || mediaRecorderDelivers === false;
  return mediaRecorderRuledOut && recordsEncoded(ENCODED_RECORDING_TYPE);
}

/** The type of a new recording over the stream, with whatever its recorders need before the first one starts. */
export async function prepareMeetingRecorders(stream: MediaStream, kind: RecordKind): Promise<string> {
  const mimeType = await chooseMeetingMimeType(stream, kind);
  if (recordsEncoded(mimeType)) await encodedCaptureOf(stream);
  return mimeType;
}

/** One recorder instance over the stream; throws when it cannot be made. */
export function createMeetingRecorder(stream: MediaStream, mimeType: string): MeetingRecorder {
  if (recordsEncoded(mimeType)) return createEncodedRecorder(stream);
  return mimeType ? new MediaRecorder(stream, { mimeType }) : new MediaRecorder(stream);
}
