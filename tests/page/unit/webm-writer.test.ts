import { expect, test } from "@playwright/test";
import { opusHead } from "../../../page/src/recording/opus-packets";
import { webmCluster, webmHeader } from "../../../page/src/recording/webm-writer";

const hex = (bytes: Uint8Array): string => Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
const ascii = (bytes: Uint8Array): string => String.fromCharCode(...bytes);

test("the header opens a WebM file whose segment has no size yet and whose one track is Opus", () => {
  const header = webmHeader({ channels: 2, sampleRate: 48000, codecPrivate: opusHead(2), preSkip: 312 });
  expect(hex(header.subarray(0, 4))).toBe("1a45dfa3");
  const text = ascii(header);
  expect(text).toContain("webm");
  expect(text).toContain("A_OPUS");
  expect(text).toContain("OpusHead");
  // The segment's id followed by the 8-byte "unknown" size: clusters may follow for ever.
  expect(hex(header)).toContain("1853806701ffffffffffffff");
  // CodecDelay: 312 samples at 48 kHz are 6,500,000 ns.
  expect(hex(header)).toContain("56aa" + "0100000000000003" + "632ea0");
});

test("a cluster holds its blocks timed from its first, and states its own size", () => {
  const cluster = webmCluster([
    { timestampMs: 2000, data: Uint8Array.of(0xfc, 1, 2) },
    { timestampMs: 2020, data: Uint8Array.of(0xfc, 3) },
  ]);
  expect(hex(cluster.subarray(0, 4))).toBe("1f43b675");
  const size = Number(new DataView(cluster.buffer).getBigUint64(4) & 0x00ffffffffffffffn);
  expect(size).toBe(cluster.length - 12);
  // Timestamp 2000 ms, then two SimpleBlocks of track 1, key frames, 0 and 20 ms into the cluster.
  expect(hex(cluster)).toContain("e7" + "0100000000000002" + "07d0");
  expect(hex(cluster)).toContain("a3" + "0100000000000007" + "81" + "0000" + "80" + "fc0102");
  expect(hex(cluster)).toContain("a3" + "0100000000000006" + "81" + "0014" + "80" + "fc03");
});
