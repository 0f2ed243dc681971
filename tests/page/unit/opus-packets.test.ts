import { expect, test } from "@playwright/test";
import { opusHead, opusPacketSamples } from "../../../page/src/recording/opus-packets";

// The first byte of an Opus packet: configuration in the top five bits, frame-count code in the last two.
const toc = (config: number, code: number): number => (config << 3) | code;

test("an Opus packet's length is read from its own table of contents", () => {
  const cases: [string, number[], number][] = [
    ["CELT 20 ms, one frame", [toc(31, 0)], 960],
    ["CELT 2.5 ms, one frame", [toc(16, 0)], 120],
    ["CELT 10 ms, two frames", [toc(18, 1)], 960],
    ["SILK 60 ms, one frame", [toc(3, 0)], 2880],
    ["SILK 10 ms, two frames of different sizes", [toc(0, 2), 1], 960],
    ["hybrid 20 ms, one frame", [toc(13, 0)], 960],
    ["CELT 20 ms, three frames (code 3)", [toc(31, 3), 3], 2880],
    ["code 3 without its count byte", [toc(31, 3)], 0],
    ["an empty packet", [], 0],
  ];
  for (const [name, bytes, samples] of cases) expect(opusPacketSamples(new Uint8Array(bytes)), name).toBe(samples);
});

test("the identification header names the channels, the pre-skip and the input rate", () => {
  const head = opusHead(2, 312, 48000);
  expect(new TextDecoder().decode(head.subarray(0, 8))).toBe("OpusHead");
  const view = new DataView(head.buffer);
  expect([head.length, view.getUint8(8), view.getUint8(9), view.getUint16(10, true), view.getUint32(12, true), view.getUint8(18)]).toEqual([
    19, 1, 2, 312, 48000, 0,
  ]);
});
