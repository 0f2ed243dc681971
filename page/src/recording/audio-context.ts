// The recording's audio graphs feed recorders, never the speakers. Where the engine offers it, their
// context runs without an output device: no audio output stream is kept busy for the whole meeting.
// Nothing listens live either, so the graph renders in long blocks: its thread wakes about ten times
// a second instead of a hundred, and the recorders get the same sound in fewer, larger pieces. The
// sound a source delivered waits inside the graph for the next block, so a recording's end or pause
// waits for it too: whatever was heard before Stop or Pause reaches the file.
import * as state from "./state";

type AudioContextConstructor = typeof AudioContext;

/** One source of a mix: its tracks, and the gain its sound gets. */
export interface MixInput {
  tracks: MediaStreamTrack[];
  gain: number;
}

const NO_OUTPUT = { sinkId: { type: "none" } };
const RENDER_BLOCK_SECONDS = 0.1;

export function recordingAudioContext(options: AudioContextOptions = {}): AudioContext {
  const Context: AudioContextConstructor | undefined =
    window.AudioContext ?? (window as unknown as { webkitAudioContext?: AudioContextConstructor }).webkitAudioContext;
  if (!Context) throw new Error("audio_context_unsupported");
  const wanted: AudioContextOptions = { latencyHint: RENDER_BLOCK_SECONDS, ...options };
  if ("setSinkId" in Context.prototype) {
    try {
      return new Context({ ...wanted, ...NO_OUTPUT } as AudioContextOptions);
    } catch {
      // An engine that lists output choices but refuses this one plays to the default output.
    }
  }
  return new Context(wanted);
}

// How often, and at most how long, a stop or a pause watches the mixer's clock for what it holds.
const CLOCK_CHECK_MS = 20;
const DRAIN_LIMIT_MS = 1000;
// What MediaRecorder's encoder may still lag behind the graph: one block was not always enough.
const ENCODER_CATCH_UP_MS = 250;

/** Seconds of its sources' sound a recording graph may still hold: the block being filled, and the engine's own latency. */
export function soundInGraphSeconds(context: AudioContext): number {
  return RENDER_BLOCK_SECONDS + (context.baseLatency || 0);
}

/**
 * Settles once the mixer has rendered what its sources delivered until now, and a block's time
 * later, so that a recorder stopped or paused then has all of it: MediaRecorder encodes behind the
 * graph, on a thread that a loaded machine delays too, and drops what it has not encoded when it
 * stops or pauses.
 * A mixer that is not running holds nothing.
 */
export function meetingMixerDrained(): Promise<void> {
  const context = state.meetingAudioContext;
  if (!context || context.state !== "running") return Promise.resolve();
  const until = context.currentTime + soundInGraphSeconds(context);
  const limit = performance.now() + DRAIN_LIMIT_MS;
  return new Promise((resolve) => {
    const check = (): void => {
      if (context.state !== "running" || performance.now() >= limit) resolve();
      else if (context.currentTime >= until) setTimeout(resolve, ENCODER_CATCH_UP_MS);
      else setTimeout(check, CLOCK_CHECK_MS);
    };
    check();
  });
}

/**
 * The channels a mix needs: those of its widest source. Mono sources mixed into a stereo stream
 * would have the same sound encoded, kept and sent twice. A source that does not tell (no count, or
 * 0 as some engines report what they do not know) keeps stereo.
 */
export function mixChannelCount(inputs: MixInput[]): number {
  const counts = inputs.flatMap(({ tracks }) => tracks.map((track) => track.getSettings().channelCount || 2));
  return Math.min(2, Math.max(1, ...counts));
}

/** Connects every input at its gain to the target, whose input sums them. */
export function connectMix(context: AudioContext, inputs: MixInput[], target: AudioNode): void {
  for (const { tracks, gain } of inputs) {
    const source = context.createMediaStreamSource(new MediaStream(tracks));
    if (gain === 1) {
      source.connect(target);
      continue;
    }
    const gainNode = context.createGain();
    gainNode.gain.value = gain;
    source.connect(gainNode).connect(target);
  }
}

/** The mixer's graph ends with the recording's capture: nothing renders for a finished recording. */
export function closeMeetingMixer(): void {
  const context = state.meetingAudioContext;
  state.setMeetingAudioContext(null);
  context?.close().catch(() => undefined);
}
