import { expect, test } from "@playwright/test";
import { groupPieceFiles, opensContainer } from "../../../page/src/recording/piece-files";

const bytes = (...values: number[]) => new Uint8Array(values);
const ascii = (text: string) => bytes(...[...text].map((char) => char.charCodeAt(0)));

test("a container header is told by its first bytes: WebM, MP4 and Ogg open a file, a cluster does not", () => {
  const cases: Array<[string, Uint8Array, boolean]> = [
    ["webm", bytes(0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81), true],
    ["mp4", bytes(0, 0, 0, 0x20, ...ascii("ftypisom")), true],
    ["ogg", ascii("OggS\0\x02\0\0"), true],
    ["webm cluster", bytes(0x1f, 0x43, 0xb6, 0x75, 0x01, 0, 0, 0), false],
    ["mp4 fragment", bytes(0, 0, 0, 0x18, ...ascii("moof")), false],
    ["cut webm magic", bytes(0x1a, 0x45, 0xdf), false],
    ["empty", bytes(), false],
  ];
  for (const [name, head, opens] of cases) expect(opensContainer(head), name).toBe(opens);
});

test("pieces join the file they continue; leading continuations have no file of their own", () => {
  const cases: Array<[boolean[], { files: number[][]; headless: number[] }]> = [
    [[true, true], { files: [[0], [1]], headless: [] }],
    [[true, false, false, true, false], { files: [[0, 1, 2], [3, 4]], headless: [] }],
    [[false, false, true, false], { files: [[2, 3]], headless: [0, 1] }],
    [[false], { files: [], headless: [0] }],
    [[], { files: [], headless: [] }],
  ];
  for (const [opens, expected] of cases) {
    expect(groupPieceFiles(opens.map((_, index) => index), opens), JSON.stringify(opens)).toEqual(expected);
  }
});
