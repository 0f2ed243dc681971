// A streaming WebM writer for one Opus track: the header with a segment of unknown size, then
// clusters appended one after another, so that the pieces written join into one playable file
// whenever the writing stops. (A full muxing library would more than double the page's size.)

type Element = [id: number, body: Uint8Array];

const encoder = new TextEncoder();

function join(parts: Uint8Array[]): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

function idBytes(id: number): Uint8Array {
  const bytes: number[] = [];
  for (let rest = id; rest > 0; rest = Math.floor(rest / 256)) bytes.unshift(rest % 256);
  return Uint8Array.from(bytes);
}

/** An element size as an 8-byte variable-length integer. */
function sizeBytes(size: number): Uint8Array {
  const bytes = new Uint8Array(8);
  bytes[0] = 0x01;
  for (let i = 7, rest = size; i > 0; i -= 1, rest = Math.floor(rest / 256)) bytes[i] = rest % 256;
  return bytes;
}

// An element whose size is not known: the segment of a file that is still being written.
const UNKNOWN_SIZE = Uint8Array.from([0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff]);

const element = ([id, body]: Element): Uint8Array<ArrayBuffer> => join([idBytes(id), sizeBytes(body.length), body]);
const master = (id: number, children: Element[]): Element => [id, join(children.map(element))];
const text = (id: number, value: string): Element => [id, encoder.encode(value)];
const bytes = (id: number, value: Uint8Array): Element => [id, value];

function uint(id: number, value: number): Element {
  const out: number[] = [];
  for (let rest = value; rest > 0 || out.length === 0; rest = Math.floor(rest / 256)) out.unshift(rest % 256);
  return [id, Uint8Array.from(out)];
}

function float(id: number, value: number): Element {
  const out = new Uint8Array(8);
  new DataView(out.buffer).setFloat64(0, value);
  return [id, out];
}

export interface OpusTrack {
  channels: number;
  sampleRate: number;
  /** The identification header (OpusHead). */
  codecPrivate: Uint8Array;
  /** Samples the decoder drops at the start, at 48 kHz. */
  preSkip: number;
}

/** EBML header, the segment's start (size unknown), its info and its one track. */
export function webmHeader(track: OpusTrack): Uint8Array<ArrayBuffer> {
  const ebml = master(0x1a45dfa3, [
    uint(0x4286, 1),
    uint(0x42f7, 1),
    uint(0x42f2, 4),
    uint(0x42f3, 8),
    text(0x4282, "webm"),
    uint(0x4287, 4),
    uint(0x4285, 2),
  ]);
  const info = master(0x1549a966, [uint(0x2ad7b1, 1_000_000), text(0x4d80, "Quillo"), text(0x5741, "Quillo")]);
  const tracks = master(0x1654ae6b, [
    master(0xae, [
      uint(0xd7, 1),
      uint(0x73c5, 1),
      uint(0x83, 2),
      text(0x86, "A_OPUS"),
      bytes(0x63a2, track.codecPrivate),
      uint(0x56aa, Math.round((track.preSkip * 1e9) / 48_000)),
      uint(0x56bb, 80_000_000),
      master(0xe1, [float(0xb5, track.sampleRate), uint(0x9f, track.channels)]),
    ]),
  ]);
  return join([element(ebml), idBytes(0x18538067), UNKNOWN_SIZE, element(info), element(tracks)]);
}

export interface OpusBlock {
  /** Milliseconds from the file's start. */
  timestampMs: number;
  data: Uint8Array;
}

/** One cluster of the blocks given, timed from the first; every block is a key frame of track 1. */
export function webmCluster(blocks: OpusBlock[]): Uint8Array<ArrayBuffer> {
  const start = blocks[0]?.timestampMs ?? 0;
  const simpleBlocks = blocks.map((block): Element => {
    const prelude = new Uint8Array(4);
    const view = new DataView(prelude.buffer);
    view.setUint8(0, 0x81);
    view.setInt16(1, block.timestampMs - start);
    view.setUint8(3, 0x80);
    return [0xa3, join([prelude, block.data])];
  });
  return element(master(0x1f43b675, [uint(0xe7, start), ...simpleBlocks]));
}
