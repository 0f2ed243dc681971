// One capture of a stream's sound for every encoded recorder instance of a recording. It is made
// once, before the first instance, so no instance waits for an audio graph. Each listener gets the
// sound from the frame the capture's clock shows when it begins to the frame that carries the
// sound of the moment it ends (the sources' latest sound is still inside the graph then), so a
// file holds everything heard while its recorder ran; the next listener begins where the last one
// ended, so a rotation loses nothing.
import { type MixInput, connectMix, mixChannelCount, recordingAudioContext, soundInGraphSeconds } from "./audio-context";
import { CAPTURE_PROCESSOR, captureModuleUrl, type SoundBlock } from "./capture-worklet";
import { OPUS_RATE } from "./opus-packets";

export interface EncodedCapture {
  sampleRate: number;
  channels: number;
  /**
   * Hands the consumer the sound from where the last listener ended (from now when `fresh`, or
   * when nobody listened before); the returned call ends it at that moment and settles once the
   * sound up to it has been handed over.
   */
  listen(consumer: (planes: Float32Array[]) => void, fresh?: boolean): () => Promise<void>;
}

const KEEP_SECONDS = 10;
// How long an end waits for the sound up to it to cross from the audio thread.
const END_WAIT_MS = 1000;
// How long a new capture waits for its first sound before a recording may begin with silence.
const FIRST_SOUND_WAIT_MS = 2000;
// How often the capture looks whether its recording has ended (every track of its stream stopped):
// a track the page stops fires no event, and the audio graph renders on until the look finds it.
const END_CHECK_MS = 1000;

const captures = new WeakMap<MediaStream, Promise<EncodedCapture>>();

const lengthOf = (block: SoundBlock): number => block.planes[0]?.length ?? 0;

/** The part of a block within [from, to). */
function within(block: SoundBlock, from: number, to: number): Float32Array[] {
  const begin = Math.max(0, from - block.frame);
  const end = Math.min(lengthOf(block), to - block.frame);
  return end > begin ? block.planes.map((plane) => plane.subarray(begin, end)) : [];
}

/** The capture of the inputs' mix, ended once every track of the stream has. */
async function openCapture(stream: MediaStream, inputs: MixInput[]): Promise<EncodedCapture> {
  const context = recordingAudioContext({ sampleRate: OPUS_RATE });
  const channels = mixChannelCount(inputs);
  const moduleUrl = captureModuleUrl(channels);
  try {
    await context.audioWorklet.addModule(moduleUrl);
  } finally {
    URL.revokeObjectURL(moduleUrl);
  }
  if (context.state === "suspended") await context.resume().catch(() => undefined);
  const node = new AudioWorkletNode(context, CAPTURE_PROCESSOR, { channelCount: channels, channelCountMode: "explicit" });
  // Connected to the destination so that the graph pulls it; the node itself writes silence.
  node.connect(context.destination);
  connectMix(context, inputs, node);

  const now = (): number => Math.round(context.currentTime * context.sampleRate);
  const heardUntilNow = (): number => now() + Math.round(soundInGraphSeconds(context) * context.sampleRate);
  let kept: SoundBlock[] = [];
  let listener: { from: number; to: number; consumer: (planes: Float32Array[]) => void; ended: () => void } | null = null;
  let lastEnd: number | null = null;

  const endCheck = setInterval(() => {
    if (stream.getTracks().every((track) => track.readyState === "ended")) close();
  }, END_CHECK_MS);

  function close(): void {
    clearInterval(endCheck);
    captures.delete(stream);
    node.port.onmessage = null;
    node.disconnect();
    void context.close().catch(() => undefined);
  }

  function hand(block: SoundBlock): void {
    if (!listener) return;
    const part = within(block, listener.from, listener.to);
    if (part.length > 0) listener.consumer(part);
    if (block.frame + lengthOf(block) >= listener.to) listener.ended();
  }

  // The sources take a moment to deliver after they are allowed; the recording begins with their
  // sound, not with the silence before it (a source that stays silent is recorded after the wait).
  let heard: () => void = () => undefined;
  const firstSound = new Promise<void>((resolve) => {
    heard = resolve;
    setTimeout(resolve, FIRST_SOUND_WAIT_MS);
  });

  node.port.onmessage = (event: MessageEvent<SoundBlock>) => {
    if (event.data.planes.some((plane) => plane.some((sample) => sample !== 0))) heard();
    kept.push(event.data);
    const oldest = event.data.frame - KEEP_SECONDS * context.sampleRate;
    kept = kept.filter((block) => block.frame + lengthOf(block) > oldest);
    hand(event.data);
  };

  await firstSound;
  return {
    sampleRate: context.sampleRate,
    channels,
    listen(consumer, fresh = false) {
      const oldest = kept[0]?.frame ?? now();
      // A fresh start never takes again what the last listener's end took.
      const from = !fresh && lastEnd !== null && lastEnd >= oldest ? lastEnd : Math.max(now(), lastEnd ?? 0);
      const current = { from, to: Number.POSITIVE_INFINITY, consumer, ended: () => undefined };
      listener = current;
      kept.forEach(hand);
      return () => {
        if (listener !== current) return Promise.resolve();
        current.to = heardUntilNow();
        lastEnd = current.to;
        return new Promise<void>((resolve) => {
          const timer = setTimeout(() => current.ended(), END_WAIT_MS);
          current.ended = () => {
            clearTimeout(timer);
            if (listener === current) listener = null;
            resolve();
          };
          // The sound up to the end may have crossed already.
          const last = kept.at(-1);
          if (last && last.frame + lengthOf(last) >= current.to) current.ended();
        });
      };
    },
  };
}

function keepCapture(stream: MediaStream, inputs: MixInput[]): Promise<EncodedCapture> {
  const capture = openCapture(stream, inputs);
  captures.set(stream, capture);
  capture.catch(() => captures.delete(stream));
  return capture;
}

/** The capture of this stream, made on the first call. */
export function encodedCaptureOf(stream: MediaStream): Promise<EncodedCapture> {
  return captures.get(stream) ?? keepCapture(stream, [{ tracks: stream.getAudioTracks(), gain: 1 }]);
}

/**
 * A stream of the inputs' tracks whose capture mixes them itself, each at its gain: the mix needs
 * no media-stream output, which some engines run through a media pipeline of its own.
 */
export function mixedForEncodedCapture(inputs: MixInput[]): MediaStream {
  const stream = new MediaStream(inputs.flatMap((input) => input.tracks));
  void keepCapture(stream, inputs);
  return stream;
}
