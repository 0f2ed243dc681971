// The recording's audio graphs run without an output device where Chromium offers one; the
// recorder must still hear the fake devices' beeps through them. The page's own encoder mixes
// inside its capture: it makes no media-stream output, which only MediaRecorder needs.
import { expect, test } from "../../fixtures";
import { recordFor, startRecording, stopRecording } from "./helpers";

const RECORDERS = [
  { name: "MediaRecorder", hideWebm: false, streamOutputs: 1 },
  // What the Linux host's web view offers: no WebM from MediaRecorder, so the encoded recorder.
  { name: "the encoded recorder", hideWebm: true, streamOutputs: 0 },
];

for (const recorder of RECORDERS) {
  test(`${recorder.name}: the mixed recording carries the fake devices' sound while no audio output is open`, async ({ page, openPage }) => {
    await page.addInitScript((hideWebm) => {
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
      if (hideWebm) {
        const supported = MediaRecorder.isTypeSupported.bind(MediaRecorder);
        MediaRecorder.isTypeSupported = (type: string) => !/webm|opus/i.test(type) && supported(type);
      }
    }, recorder.hideWebm);
    await openPage();
    await startRecording(page);
    await recordFor(page, 3000);
    await stopRecording(page);
    const { sinks, streamOutputs } = await page.evaluate(() => (window as unknown as { __audio: { sinks: string[]; streamOutputs: number } }).__audio);
    expect(sinks.length).toBeGreaterThan(0);
    expect(new Set(sinks)).toEqual(new Set(["none"]));
    expect(streamOutputs).toBe(recorder.streamOutputs);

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
