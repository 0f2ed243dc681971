// The audio-thread half of the encoded recorder: it hands the main thread the signal in blocks of
// a few thousand frames, each with the frame it starts at, so that recordings can begin and end at
// an exact frame and few messages cross.

export const CAPTURE_PROCESSOR = "meeting-capture";

declare class AudioWorkletProcessor {
  readonly port: MessagePort;
}
declare function registerProcessor(name: string, processor: unknown): void;
declare const currentFrame: number;

/** A stretch of sound: its first frame on the capture's clock and one plane per channel. */
export interface SoundBlock {
  frame: number;
  planes: Float32Array[];
}

// Runs inside the worklet's own scope; it is handed over as source text, so it uses nothing from here.
function captureModule(name: string, channels: number, blockFrames: number): void {
  // Fields are set in the constructor: a lowered field initialiser would call a helper from outside.
  class CaptureProcessor extends AudioWorkletProcessor {
    declare planes: Float32Array[];
    declare filled: number;
    declare start: number;

    constructor() {
      super();
      this.planes = Array.from({ length: channels }, () => new Float32Array(blockFrames));
      this.filled = 0;
      this.start = 0;
    }

    process(inputs: Float32Array[][]): boolean {
      const input = inputs[0] ?? [];
      const frames = input[0]?.length ?? 128;
      if (this.filled === 0) this.start = currentFrame;
      for (let channel = 0; channel < channels; channel += 1) {
        // An input without channels is silence; it still counts as time.
        const samples = input[channel] ?? input[0];
        if (samples) this.planes[channel].set(samples, this.filled);
        else this.planes[channel].fill(0, this.filled, this.filled + frames);
      }
      this.filled += frames;
      if (this.filled + frames > blockFrames) {
        const planes = this.planes.map((plane) => plane.slice(0, this.filled));
        this.port.postMessage({ frame: this.start, planes }, planes.map((plane) => plane.buffer as ArrayBuffer));
        this.filled = 0;
      }
      return true;
    }
  }
  registerProcessor(name, CaptureProcessor);
}

/** A module URL for `audioWorklet.addModule`; revoke it once added. */
export function captureModuleUrl(channels: number, blockFrames = 4096): string {
  const source = `(${captureModule.toString()})(${JSON.stringify(CAPTURE_PROCESSOR)}, ${channels}, ${blockFrames});`;
  return URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
}
