// Sound for the recording tests: tones played into the private PulseAudio server's sinks, and what
// a recorded file holds once decoded by ffmpeg (its codec, its length, the strength of a frequency).
import { execFileSync } from "node:child_process";

const RATE = 48000;

/** Plays a sine of `frequency` Hz into `sink` until the returned function is called. */
export function playTone(sink, frequency) {
  const index = execFileSync("pactl", ["load-module", "module-sine", `sink=${sink}`, `frequency=${frequency}`], { encoding: "utf8" }).trim();
  return () => execFileSync("pactl", ["unload-module", index]);
}

export function codecOf(file) {
  return execFileSync("ffprobe", ["-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of", "csv=p=0", file], {
    encoding: "utf8",
  }).trim();
}

/** The file decoded to mono samples at 48 kHz; throws when it does not decode cleanly. */
export function decodeMono(file) {
  const raw = execFileSync("ffmpeg", ["-v", "error", "-xerror", "-i", file, "-ac", "1", "-ar", String(RATE), "-f", "f32le", "-"], {
    maxBuffer: 256 * 1024 * 1024,
  });
  return new Float32Array(raw.buffer, raw.byteOffset, raw.length / 4);
}

export const secondsOf = (samples) => samples.length / RATE;

/** Amplitude of one frequency over a stretch of samples (Goertzel). */
export function strength(samples, frequency) {
  const coefficient = 2 * Math.cos((2 * Math.PI * frequency) / RATE);
  let previous = 0;
  let beforePrevious = 0;
  for (const sample of samples) {
    const current = sample + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  const power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
  return (2 * Math.sqrt(Math.max(power, 0))) / samples.length;
}

/**
 * How strongly a tone sounds: its strength in the strongest tenths of a second (the 90th
 * percentile). A gap or a dropped buffer inside a tenth leaves a phase jump that cancels part of the
 * tone there and never adds to it, so on a loaded machine most tenths may read low, never high.
 */
export function level(samples, frequency) {
  const step = RATE / 10;
  const strengths = [];
  for (let start = 0; start + step <= samples.length; start += step) strengths.push(strength(samples.subarray(start, start + step), frequency));
  strengths.sort((a, b) => a - b);
  return strengths[Math.floor(strengths.length * 0.9)] ?? 0;
}

const carries = (stretch, frequencies, reference) => {
  const floor = strength(stretch, reference);
  return frequencies.every((frequency) => strength(stretch, frequency) > 0.01 && strength(stretch, frequency) > 20 * floor);
};

/** When both frequencies are first heard, to a tenth of a second. */
export function onsetSeconds(samples, frequencies, reference = 700) {
  const step = RATE / 10;
  for (let start = 0; start + step <= samples.length; start += step) {
    if (carries(samples.subarray(start, start + step), frequencies, reference)) return start / RATE;
  }
  return Number.POSITIVE_INFINITY;
}

/**
 * For each whole second of the samples, whether every one of the frequencies stands well above a
 * frequency that nobody plays: a gap or a missing source fails that second.
 */
export function secondsCarrying(samples, frequencies, reference = 700) {
  const verdicts = [];
  for (let start = 0; start + RATE <= samples.length; start += RATE) {
    verdicts.push(carries(samples.subarray(start, start + RATE), frequencies, reference));
  }
  return verdicts;
}
