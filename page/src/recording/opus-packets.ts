// Opus facts the encoded recorder needs: how long a packet plays, read from its own table of
// contents (some encoders report wrong durations), and the header a WebM track carries.

export const OPUS_RATE = 48_000;

// Frame length in 48 kHz samples by configuration number: SILK 10/20/40/60 ms, hybrid 10/20 ms,
// CELT 2.5/5/10/20 ms.
function frameSamples(config: number): number {
  if (config < 12) return [480, 960, 1920, 2880][config % 4];
  if (config < 16) return [480, 960][config % 2];
  return [120, 240, 480, 960][config % 4];
}

/** Samples at 48 kHz that one Opus packet plays; 0 for a packet too short to say. */
export function opusPacketSamples(packet: Uint8Array): number {
  if (packet.length === 0) return 0;
  const toc = packet[0];
  const code = toc & 3;
  const frames = code === 0 ? 1 : code === 3 ? (packet.length > 1 ? packet[1] & 0x3f : 0) : 2;
  return frames * frameSamples(toc >> 3);
}

/** The identification header (RFC 7845) for a mono or stereo stream, when the encoder gives none. */
export function opusHead(channels: number, preSkip = 312, inputRate = OPUS_RATE): Uint8Array {
  const head = new Uint8Array(19);
  head.set([0x4f, 0x70, 0x75, 0x73, 0x48, 0x65, 0x61, 0x64]); // "OpusHead"
  const view = new DataView(head.buffer);
  view.setUint8(8, 1);
  view.setUint8(9, channels);
  view.setUint16(10, preSkip, true);
  view.setUint32(12, inputRate, true);
  return head;
}
