import { expect, test } from "@playwright/test";
import { type MixInput, mixChannelCount } from "../../../page/src/recording/audio-context";

// A track as the mix reads it: only its settings.
const source = (...counts: Array<number | undefined>): MixInput => ({
  tracks: counts.map((channelCount) => ({ getSettings: () => ({ channelCount }) }) as unknown as MediaStreamTrack),
  gain: 1,
});

test("a mix has as many channels as its widest source, and a source that does not tell counts as stereo", () => {
  const cases: Array<[string, MixInput[], number]> = [
    ["two mono sources", [source(1), source(1)], 1],
    ["a mono and a stereo source", [source(1), source(2)], 2],
    ["a source without a count", [source(1), source(undefined)], 2],
    ["a source that reports 0", [source(0)], 2],
    ["a surround source, which the recording keeps in stereo", [source(6)], 2],
  ];
  for (const [name, inputs, channels] of cases) expect(mixChannelCount(inputs), name).toBe(channels);
});
