// The recording's audio graphs run without an output device where Chromium offers one; the
// recorder must still hear the fake devices' beeps through them. The page's own encoder mixes
// inside its capture: it makes no media-stream output, which only MediaRecorder needs. Either
// recorder keeps the sound up to the Stop click.
import type { Locator, Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { recordFor, recordStatus, startRecording, stopRecording } from "./helpers";

const RECORDERS = [
  { name: "MediaRecorder", hideWebm: false, streamOutputs: 1 },
  // What the Linux host's web view offers: no WebM from MediaRecorder, so the encoded recorder.
  { name: "the encoded recorder", hideWebm: true, streamOutputs: 0 },
];

/** Where WebM is hidden, MediaRecorder cannot record it and the page's own encoder records. */
async function offerRecorder(page: Page, recorder: (typeof RECORDERS)[number]): Promise<void> {
  if (!recorder.hideWebm) return;
  await page.addInitScript(() => {
    const supported = MediaRecorder.isTypeSupported.bind(MediaRecorder);
    MediaRecorder.isTypeSupported = (type: string) => !/webm|opus/i.test(type) && supported(type);
  });
}

/** Sends the finished recording for transcription; its file is then behind the media link. */
async function submittedRecording(page: Page): Promise<Locator> {
  await page.locator("#tsStartBtn").click();
  const media = page.locator("#tsMediaLink");
  await expect(media).toBeVisible();
  return media;
}

for (const recorder of RECORDERS) {
  test(`${recorder.name}: the mixed recording carries the fake devices' sound while no audio output is open`, async ({ page, openPage }) => {
    await page.addInitScript(() => {
      const seen = { sinks: [] as string[], streamOutputs: 0 };
      (window as unknown as { __audio: typeof seen }).__audio = seen;
      const Native = window.AudioContext;
      window.AudioContext = class extends Native {
        constructor(options?: AudioContextOptions) {
          super(options);
          // A device id (a string; "" is the default output) or the kind of sink without a device.
          const sink = (this as unknown as { sinkId: string | { type: string } }).sinkId;
          seen.sinks.push(typeof sink === "string" ? `device "${sink}"` : sink.type);
        }
        createMediaStreamDestination(): MediaStreamAudioDestinationNode {
          seen.streamOutputs += 1;
          return super.createMediaStreamDestination();
        }
      };
    });
    await offerRecorder(page, recorder);
    await openPage();
    await startRecording(page);
    await recordFor(page, 3000);
    await stopRecording(page);
    const { sinks, streamOutputs } = await page.evaluate(() => (window as unknown as { __audio: { sinks: string[]; streamOutputs: number } }).__audio);
    expect(sinks.length).toBeGreaterThan(0);
    expect(new Set(sinks)).toEqual(new Set(["none"]));
    expect(streamOutputs).toBe(recorder.streamOutputs);

    const peak = await (await submittedRecording(page)).evaluate(async (link: HTMLAnchorElement) => {
      const bytes = await (await fetch(link.href)).arrayBuffer();
      const sound = await new OfflineAudioContext(1, 1, 48_000).decodeAudioData(bytes);
      let loudest = 0;
      for (let channel = 0; channel < sound.numberOfChannels; channel += 1) {
        for (const sample of sound.getChannelData(channel)) loudest = Math.max(loudest, Math.abs(sample));
      }
      return loudest;
    });
    expect(peak).toBeGreaterThan(0.05);
  });
}

// The sources' latest sound waits inside the audio graph for its next block (a tenth of a second):
// a recorder stopped at the click would lose it. The microphone here is a tone from an audio
// context of the test's own that falls silent at the very frame of the Stop click; the shared
// screen is silent. Sound goes through in order, so a file whose tone is followed by the silence
// from after the click holds all of the tone; a file cut inside the block ends on the tone.
const TONE_LEVEL = 0.5;
// More than an Opus encoder's padding of its last frame (under 20 ms of near-silence); a file
// with the whole block has about a tenth of a second.
const SILENCE_AFTER_STOP_SECONDS = 0.03;

for (const recorder of RECORDERS) {
  test(`${recorder.name}: the sound heard until Stop is all in the file`, async ({ page, openPage }) => {
    await page.addInitScript(
      (level) => {
        const source = new AudioContext({ sinkId: { type: "none" } } as AudioContextOptions);
        const oscillator = source.createOscillator();
        const volume = source.createGain();
        volume.gain.value = level;
        const microphone = source.createMediaStreamDestination();
        const screen = source.createMediaStreamDestination();
        oscillator.connect(volume).connect(microphone);
        oscillator.start();
        (window as unknown as { __stopWithTone: () => void }).__stopWithTone = () => {
          volume.gain.setValueAtTime(0, source.currentTime);
          document.querySelector<HTMLButtonElement>("#tsRecordStop")?.click();
        };
        const sound = (destination: MediaStreamAudioDestinationNode) => async () => {
          await source.resume();
          return new MediaStream(destination.stream.getAudioTracks());
        };
        navigator.mediaDevices.getUserMedia = sound(microphone);
        navigator.mediaDevices.getDisplayMedia = sound(screen);
      },
      TONE_LEVEL,
    );
    await offerRecorder(page, recorder);
    await openPage();
    await startRecording(page);
    await recordFor(page);
    await page.evaluate(() => (window as unknown as { __stopWithTone: () => void }).__stopWithTone());
    await expect(recordStatus(page)).toContainText("Запись готова.", { timeout: 15_000 });

    const { toneSeconds, silenceAfter } = await (await submittedRecording(page)).evaluate(async (link: HTMLAnchorElement, level: number) => {
      const bytes = await (await fetch(link.href)).arrayBuffer();
      const sound = await new OfflineAudioContext(1, 1, 48_000).decodeAudioData(bytes);
      const samples = sound.getChannelData(0);
      let first = -1;
      let last = -1;
      samples.forEach((sample, index) => {
        if (Math.abs(sample) < level * 0.8) return;
        if (first < 0) first = index;
        last = index;
      });
      return { toneSeconds: (last - first) / sound.sampleRate, silenceAfter: (samples.length - 1 - last) / sound.sampleRate };
    }, TONE_LEVEL);
    // The tone is there at all: it lasts from the recording's start to the click.
    expect(toneSeconds).toBeGreaterThan(1);
    expect(silenceAfter).toBeGreaterThanOrEqual(SILENCE_AFTER_STOP_SECONDS);
  });
}
