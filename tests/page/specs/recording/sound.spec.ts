// The recording's audio graphs run without an output device where Chromium offers one; the
// recorder must still hear the fake devices' beeps through them. The page's own encoder mixes
// inside its capture: it makes no media-stream output, which only MediaRecorder needs. Either
// recorder keeps the sound up to the Stop or the Pause click, in as many channels as its widest
// source has: the fake devices are mono, the tone test's sources stereo.
import type { Locator, Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { diagnosticCodes, recordFor, recordStatus, startRecording, stopRecording } from "./helpers";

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
  test(`${recorder.name}: the mixed recording carries the fake devices' sound in one channel while no audio output is open`, async ({ page, openPage }) => {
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

    const { peak, channels } = await (await submittedRecording(page)).evaluate(async (link: HTMLAnchorElement) => {
      const bytes = await (await fetch(link.href)).arrayBuffer();
      const sound = await new OfflineAudioContext(1, 1, 48_000).decodeAudioData(bytes);
      let loudest = 0;
      for (let channel = 0; channel < sound.numberOfChannels; channel += 1) {
        for (const sample of sound.getChannelData(channel)) loudest = Math.max(loudest, Math.abs(sample));
      }
      return { peak: loudest, channels: sound.numberOfChannels };
    });
    expect(peak).toBeGreaterThan(0.05);
    expect(channels).toBe(1);
  });
}

// The sources' latest sound waits inside the audio graph for its next block (a tenth of a second):
// a recorder stopped or paused at the click would lose it. The microphone here is a tone from an
// audio context of the test's own that falls silent at the very frame of the click; the shared
// screen is silent. Sound goes through in order, so a file whose tone is followed by the silence
// from after the click holds all of the tone; a file cut inside the block ends on the tone.
const TONE_LEVEL = 0.5;
// More than an Opus encoder's padding of its last frame (under 20 ms of near-silence); a file
// with the whole block has about a tenth of a second.
const SILENCE_AFTER_CLICK_SECONDS = 0.03;

const STOPPING = "Останавливаем запись";
const PAUSED = "Запись встречи на паузе.";

// The buttons clicked in one go as the tone falls silent, and what the panel shows straight after.
const ENDINGS = [
  { name: "Stop", clicks: ["#tsRecordStop"], shown: STOPPING, stopOncePaused: false },
  // Stopped once the recorder has taken the pause, the file ends where the pause began.
  { name: "Pause", clicks: ["#tsRecordPause"], shown: PAUSED, stopOncePaused: true },
  // A Stop before the recorder has taken the pause keeps everything, as a plain Stop does.
  { name: "a Pause with Stop right after it", clicks: ["#tsRecordPause", "#tsRecordStop"], shown: STOPPING, stopOncePaused: false },
];

for (const recorder of RECORDERS) {
  for (const ending of ENDINGS) {
    test(`${recorder.name}: the sound heard until ${ending.name} is all in the file`, async ({ page, openPage }) => {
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
          (window as unknown as { __clickWithToneEnd: (clicks: string[]) => string }).__clickWithToneEnd = (clicks) => {
            volume.gain.setValueAtTime(0, source.currentTime);
            clicks.forEach((selector) => document.querySelector<HTMLButtonElement>(selector)?.click());
            // Read in the clicks' own task: the panel does not wait for the recorder.
            return document.querySelector("#tsRecordStatus")?.textContent ?? "";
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
      const shown = await page.evaluate(
        (clicks) => (window as unknown as { __clickWithToneEnd: (clicks: string[]) => string }).__clickWithToneEnd(clicks),
        ending.clicks,
      );
      expect(shown).toContain(ending.shown);
      if (ending.stopOncePaused) {
        await expect.poll(() => diagnosticCodes(page)).toContain("recorder_paused");
        await page.locator("#tsRecordStop").click();
      }
      await expect(recordStatus(page)).toContainText("Запись готова.", { timeout: 15_000 });

      const { toneSeconds, silenceAfter, channels } = await (await submittedRecording(page)).evaluate(async (link: HTMLAnchorElement, level: number) => {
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
        return {
          toneSeconds: (last - first) / sound.sampleRate,
          silenceAfter: (samples.length - 1 - last) / sound.sampleRate,
          channels: sound.numberOfChannels,
        };
      }, TONE_LEVEL);
      // The tone is there at all: it lasts from the recording's start to the click.
      expect(toneSeconds).toBeGreaterThan(1);
      expect(silenceAfter).toBeGreaterThanOrEqual(SILENCE_AFTER_CLICK_SECONDS);
      expect(channels).toBe(2);
    });
  }
}
