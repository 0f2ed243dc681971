// The audio the capture benchmark plays, and the sample-for-sample check of what came back.

/** Float32 noise that never holds an exact zero, so no stretch of it looks like silence. */
export function noise(samples, seed) {
  const values = new Float32Array(samples);
  let state = seed >>> 0 || 1;
  for (let i = 0; i < samples; i += 1) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    const magnitude = 0.01 + 0.4 * (state / 2 ** 32);
    values[i] = state & 1 ? magnitude : -magnitude;
  }
  return Buffer.from(values.buffer);
}

/** The data chunk of a WAV file, after checking that it holds float32 at the expected layout. */
export function readWavData(file, { rate, channels }) {
  if (file.toString("ascii", 0, 4) !== "RIFF" || file.toString("ascii", 8, 12) !== "WAVE") throw new Error("not a WAV file");
  let format = null;
  for (let at = 12; at + 8 <= file.length; ) {
    const id = file.toString("ascii", at, at + 4);
    const size = file.readUInt32LE(at + 4);
    const body = at + 8;
    if (id === "fmt ") {
      const tag = file.readUInt16LE(body);
      // WAVE_FORMAT_EXTENSIBLE carries the real tag in its sub-format GUID.
      format = { tag: tag === 0xfffe ? file.readUInt16LE(body + 24) : tag, channels: file.readUInt16LE(body + 2), rate: file.readUInt32LE(body + 4), bits: file.readUInt16LE(body + 14) };
    } else if (id === "data") {
      if (!format || format.tag !== 3 || format.bits !== 32 || format.channels !== channels || format.rate !== rate) {
        throw new Error(`unexpected WAV format ${JSON.stringify(format)}`);
      }
      return file.subarray(body, Math.min(file.length, body + size));
    }
    at = body + size + (size & 1);
  }
  throw new Error("the WAV file has no data chunk");
}

/**
 * How many played frames are not in the recording, found in order from the first played frame:
 * everything after the first frame that differs counts as lost.
 */
export function missingFrames(played, recorded, channels) {
  const frameBytes = 4 * channels;
  const totalFrames = played.length / frameBytes;
  const start = recorded.indexOf(played.subarray(0, 16 * frameBytes));
  if (start < 0) return totalFrames;
  if (recorded.compare(played, 0, played.length, start, start + played.length) === 0) return 0;
  let frame = 0;
  while (frame < totalFrames) {
    const at = frame * frameBytes;
    if (start + at + frameBytes > recorded.length) break;
    if (recorded.compare(played, at, at + frameBytes, start + at, start + at + frameBytes) !== 0) break;
    frame += 1;
  }
  return totalFrames - frame;
}
