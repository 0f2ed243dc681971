// The recording's audio graphs run without an output device where Chromium offers one; the
// recorder must still hear the fake devices' beeps through them.
import { expect, test } from "../../fixtures";
import { recordFor, startRecording, stopRecording } from "./helpers";

const RECORDERS = [
  { name: "MediaRecorder", hideWebm: false },
  // What the Linux host's web view offers: no WebM from MediaRecorder, so the encoded recorder.
  { name: "the encoded recorder", hideWebm: true },
];

for (const recorder of RECORDERS) {
  test(`${recorder.name}: the mixed recording carries the fake devices' sound while no audio output is open`, async ({ page, openPage }) => {
    await page.addInitScript((hideWebm) => {
      const sinks: string[] = [];
      (window as unknown as { __sinks: string[] }).__sinks = sinks;
      const Native = window.AudioContext;
      window.AudioContext = class extends Native {
        constructor(options?: AudioContextOptions) {
          super(options);
          // A device id (a string; "" is the default output) or the kind of sink without a device.
          const sink = (this as unknown as { sinkId: string | { type: string } }).sinkId;
          sinks.push(typeof sink === "string" ? `device "${sink}"` : sink.type);
        }
      };
      if (hideWebm) {
        const supported = MediaRecorder.isTypeSupported.bind(MediaRecorder);
        MediaRecorder.isTypeSupported = (type: string) => !/webm|opus/i.test(type) && supported(type);
      }
    }, recorder.hideWebm);
    await openPage();
    await startRecording(page);
    await recordFor(page, 3000);
    await stopRecording(page);
    const sinks = await page.evaluate(() => (window as unknown as { __sinks: string[] }).__sinks);
    expect(sinks.length).toBeGreaterThan(0);
    expect(new Set(sinks)).toEqual(new Set(["none"]));

    await page.locator("#tsStartBtn").click();
    const media = page.locator("#tsMediaLink");
    await expect(media).toBeVisible();
    const peak = await media.evaluate(async (link: HTMLAnchorElement) => {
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
