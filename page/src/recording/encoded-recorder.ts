// A recorder with MediaRecorder's face for web views whose MediaRecorder cannot write WebM with
// Opus (WebKitGTK before GStreamer 1.24.9): the recording's capture hands over its sound, WebCodecs
// encodes it into Opus and the packets are written as a streaming WebM, header first and clusters
// after, so the pieces one instance delivers join into one playable file.
import { type EncodedCapture, encodedCaptureOf } from "./encoded-capture";
import { OPUS_RATE, opusHead, opusPacketSamples } from "./opus-packets";
import type { MeetingRecorder } from "./state";
import { type OpusBlock, webmCluster, webmHeader } from "./webm-writer";

export const ENCODED_RECORDING_TYPE = "audio/webm;codecs=opus";
const OPUS_BITRATE = 64_000;
// Clusters of about a second: a flush never waits long, and the overhead stays small.
const CLUSTER_MS = 1000;
// What an encoder may hold back from its output: part of a frame and its look-ahead (48 kHz samples).
const ENCODER_HOLD_SAMPLES = 2 * 960;
const OUTPUT_WAIT_MS = 1000;

export function canRecordEncoded(): boolean {
  return typeof AudioEncoder === "function" && typeof AudioData === "function" && typeof AudioWorkletNode === "function";
}

function invalidState(action: string): DOMException {
  return new DOMException(`Cannot ${action} an inactive recorder`, "InvalidStateError");
}

function asBytes(source: AllowSharedBufferSource | undefined): Uint8Array | null {
  if (!source) return null;
  return ArrayBuffer.isView(source) ? new Uint8Array(source.buffer, source.byteOffset, source.byteLength) : new Uint8Array(source);
}

/** The file's header from the encoder's identification header, or one of our own when it gives none. */
function headerFor(meta: EncodedAudioChunkMetadata | undefined, { sampleRate, channels }: EncodedCapture): Uint8Array<ArrayBuffer> {
  const codecPrivate = asBytes(meta?.decoderConfig?.description) ?? opusHead(channels, 312, sampleRate);
  const preSkip = codecPrivate.length >= 12 ? new DataView(codecPrivate.buffer, codecPrivate.byteOffset).getUint16(10, true) : 312;
  return webmHeader({ channels, sampleRate: OPUS_RATE, codecPrivate, preSkip });
}

export function createEncodedRecorder(stream: MediaStream): MeetingRecorder {
  const target = new EventTarget();
  let state: RecordingState = "inactive";
  let written: Uint8Array<ArrayBuffer>[] = [];
  let cluster: OpusBlock[] = [];
  let slicer: ReturnType<typeof setInterval> | null = null;
  let encoding: Promise<AudioEncoder> | null = null;
  // Sound is taken from the capture between the recorder's own moments (start or resume, pause or
  // stop), measured on the capture's clock, so a busy page thread moves no boundary.
  let beginListening: ((fresh: boolean) => void) | null = null;
  let endListening = (): Promise<void> => Promise.resolve();
  let listened = Promise.resolve();
  // Settles once the encoder's output has caught up with the sound handed to it.
  let outputCaughtUp = (): Promise<void> => Promise.resolve();

  // Events reach listeners in later tasks and in order, as MediaRecorder's do.
  const fire = (event: Event): void => void setTimeout(() => target.dispatchEvent(event), 0);
  const fail = (error: unknown): void => fire(Object.assign(new Event("error"), { error }));

  function closeCluster(): void {
    if (cluster.length > 0) written.push(webmCluster(cluster));
    cluster = [];
  }

  function deliver(): void {
    closeCluster();
    const data = new Blob(written, { type: ENCODED_RECORDING_TYPE });
    written = [];
    fire(typeof BlobEvent === "function" ? new BlobEvent("dataavailable", { data }) : Object.assign(new Event("dataavailable"), { data }));
  }

  // A slice or a pause with nothing new to give gives nothing.
  function deliverAnyNew(): void {
    if (written.length > 0 || cluster.length > 0) deliver();
  }

  async function open(): Promise<AudioEncoder> {
    const capture = await encodedCaptureOf(stream);
    // Time comes from the samples encoded: some encoders report wrong chunk durations.
    let samples = 0;
    let frames = 0;
    let waiting: Array<() => void> = [];
    const behind = (): boolean => (frames * OPUS_RATE) / capture.sampleRate - samples > ENCODER_HOLD_SAMPLES;
    const encoder = new AudioEncoder({
      output: (chunk, meta) => {
        if (samples === 0) written.push(headerFor(meta, capture));
        const data = new Uint8Array(chunk.byteLength);
        chunk.copyTo(data);
        const timestampMs = Math.round((samples * 1000) / OPUS_RATE);
        samples += opusPacketSamples(data);
        if (cluster.length > 0 && timestampMs - cluster[0].timestampMs >= CLUSTER_MS) closeCluster();
        cluster.push({ timestampMs, data });
        if (waiting.length > 0 && !behind()) {
          waiting.forEach((resolve) => resolve());
          waiting = [];
        }
      },
      error: fail,
    });
    encoder.configure({ codec: "opus", sampleRate: capture.sampleRate, numberOfChannels: capture.channels, bitrate: OPUS_BITRATE });

    // AudioData copies what it is given, so one buffer serves every block: a new one for each
    // block was garbage for the collector a dozen times a second.
    let planar = new Float32Array(0);
    const consume = (planes: Float32Array[]): void => {
      const length = planes[0]?.length ?? 0;
      if (encoder.state !== "configured" || length === 0) return;
      const size = length * planes.length;
      if (planar.length < size) planar = new Float32Array(size);
      const data = planar.subarray(0, size);
      planes.forEach((plane, channel) => data.set(plane, channel * length));
      const timestamp = Math.round((frames * 1_000_000) / capture.sampleRate);
      frames += length;
      const audio = new AudioData({ format: "f32-planar", sampleRate: capture.sampleRate, numberOfFrames: length, numberOfChannels: planes.length, timestamp, data });
      encoder.encode(audio);
      audio.close();
    };
    outputCaughtUp = () =>
      behind()
        ? new Promise((resolve) => {
            waiting.push(resolve);
            setTimeout(resolve, OUTPUT_WAIT_MS);
          })
        : Promise.resolve();
    beginListening = (fresh) => void (endListening = capture.listen(consume, fresh));
    if (state === "recording") beginListening(false);
    return encoder;
  }

  async function finish(): Promise<void> {
    try {
      const encoder = await encoding;
      await listened;
      if (encoder?.state === "configured") await encoder.flush();
      if (encoder && encoder.state !== "closed") encoder.close();
    } catch (err) {
      fail(err);
    }
    closeCluster();
    if (written.length > 0) deliver();
    fire(new Event("stop"));
  }

  function start(timeslice?: number): void {
    if (state !== "inactive") throw new DOMException("The recorder has started already", "InvalidStateError");
    state = "recording";
    encoding = open();
    encoding.catch((err: unknown) => {
      fail(err);
      stop();
    });
    if (timeslice && timeslice > 0) slicer = setInterval(deliverAnyNew, timeslice);
    fire(new Event("start"));
  }

  function stop(): void {
    if (state === "inactive") return;
    const wasRecording = state === "recording";
    state = "inactive";
    if (wasRecording) listened = endListening();
    if (slicer !== null) clearInterval(slicer);
    slicer = null;
    void finish();
  }

  function pause(): void {
    if (state === "inactive") throw invalidState("pause");
    if (state === "paused") return;
    state = "paused";
    // The file goes on after the pause where it stopped. The sound up to the pause is still on its
    // way through the capture and the encoder: it is delivered before the pause is told, so that it
    // ends the piece the pause cuts.
    listened = endListening();
    void listened.then(() => outputCaughtUp()).then(() => {
      deliverAnyNew();
      fire(new Event("pause"));
    });
  }

  function resume(): void {
    if (state === "inactive") throw invalidState("resume");
    if (state === "recording") return;
    state = "recording";
    beginListening?.(true);
    fire(new Event("resume"));
  }

  function requestData(): void {
    if (state === "inactive") throw invalidState("flush");
    deliver();
  }

  // The recorder is the events' target, as a MediaRecorder is.
  return Object.defineProperties(target, {
    mimeType: { value: ENCODED_RECORDING_TYPE },
    state: { get: () => state },
    start: { value: start },
    stop: { value: stop },
    pause: { value: pause },
    resume: { value: resume },
    requestData: { value: requestData },
  }) as unknown as MeetingRecorder;
}
