// The recording's audio graphs feed recorders, never the speakers. Where the engine offers it, their
// context runs without an output device: no audio output stream is kept busy for the whole meeting.
type AudioContextConstructor = typeof AudioContext;

const NO_OUTPUT = { sinkId: { type: "none" } };

export function recordingAudioContext(options: AudioContextOptions = {}): AudioContext {
  const Context: AudioContextConstructor | undefined =
    window.AudioContext ?? (window as unknown as { webkitAudioContext?: AudioContextConstructor }).webkitAudioContext;
  if (!Context) throw new Error("audio_context_unsupported");
  if ("setSinkId" in Context.prototype) {
    try {
      return new Context({ ...options, ...NO_OUTPUT } as AudioContextOptions);
    } catch {
      // An engine that lists output choices but refuses this one plays to the default output.
    }
  }
  return new Context(options);
}
