// Which recorder records: the web view's MediaRecorder wherever it writes WebM or Opus, else, for
// audio, the encoded recorder. Chosen by what the web view can do, never by its name.
import { isSafariBrowser, preferredRecordingMimeTypes } from "./browser";
import { encodedCaptureOf } from "./encoded-capture";
import { ENCODED_RECORDING_TYPE, canRecordEncoded, createEncodedRecorder } from "./encoded-recorder";
import { chooseRecordingMimeType } from "./recorder-rules";
import type { MeetingRecorder, RecordKind } from "./state";

function mediaRecorderTypeTest(): ((type: string) => boolean) | null {
  return typeof MediaRecorder.isTypeSupported === "function" ? (type) => MediaRecorder.isTypeSupported(type) : null;
}

const writesWebmOrOpus = (type: string): boolean => /webm|opus/i.test(type);

/** The type of a new recording; Safari's own MP4 recording stays as it is. */
export function chooseMeetingMimeType(kind: RecordKind): string {
  const chosen = chooseRecordingMimeType(preferredRecordingMimeTypes(kind), mediaRecorderTypeTest());
  if (kind === "audio" && !writesWebmOrOpus(chosen) && !isSafariBrowser() && canRecordEncoded()) return ENCODED_RECORDING_TYPE;
  return chosen;
}

function recordsEncoded(mimeType: string): boolean {
  const test = mediaRecorderTypeTest();
  return mimeType === ENCODED_RECORDING_TYPE && test !== null && !test(mimeType);
}

/** Whatever the recorders of a new recording need before the first one starts. */
export async function prepareMeetingRecorders(stream: MediaStream, mimeType: string): Promise<void> {
  if (recordsEncoded(mimeType)) await encodedCaptureOf(stream);
}

/** One recorder instance over the stream; throws when it cannot be made. */
export function createMeetingRecorder(stream: MediaStream, mimeType: string): MeetingRecorder {
  if (recordsEncoded(mimeType)) return createEncodedRecorder(stream);
  return mimeType ? new MediaRecorder(stream, { mimeType }) : new MediaRecorder(stream);
}
