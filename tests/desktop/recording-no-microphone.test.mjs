import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { SYSTEM_TONE, codes, post, receivedChunks, record, signedInHost, submitAndWait, useMeetingRig } from "./support/meeting.mjs";
import { decodeMono, level, secondsCarrying } from "./support/sound.mjs";

useMeetingRig();

const pactl = (...args) => execFileSync("pactl", args, { encoding: "utf8" }).trim();

/** How strongly the tone reaches what the computer plays, straight from the sound server. */
function playedStrength(frequency) {
  const raw = execFileSync("bash", ["-c", "parec -d quillo_desktop.monitor --format=float32le --rate=48000 --channels=1 | head -c 192000"]);
  return level(new Float32Array(raw.buffer, raw.byteOffset, raw.length / 4), frequency);
}

/** Takes the session's microphone away until the returned function puts it back. */
function unplugMicrophone() {
  const line = pactl("list", "short", "modules").split("\n").find((entry) => entry.includes("source_name=quillo_microphone"));
  assert.ok(line, "the session has no microphone to unplug");
  const [index, name, args] = line.split("\t");
  pactl("unload-module", index);
  return () => {
    pactl("load-module", name, ...args.trim().split(" "));
    pactl("set-default-source", "quillo_microphone");
  };
}

test("with no microphone, the app records what the computer plays, once", async (t) => {
  await post("/__control/reset", {});
  const replug = unplugMicrophone();
  const { host, token } = await signedInHost("no-microphone@example.com", 60000);
  try {
    const diagnostics = await record(host, { seconds: 6 });
    await submitAndWait(host);
    const { joined } = await receivedChunks(token);
    const path = join(mkdtempSync(join(tmpdir(), "quillo-recording-")), "no-microphone.webm");
    writeFileSync(path, joined);
    const samples = decodeMono(path);
    const [recorded, played] = [level(samples, SYSTEM_TONE), playedStrength(SYSTEM_TONE)];
    const carried = secondsCarrying(samples, [SYSTEM_TONE]);
    t.diagnostic(`${SYSTEM_TONE} Hz recorded at ${recorded.toFixed(3)}, played at ${played.toFixed(3)}; seconds with it: ${carried}`);
    assert.equal(codes(diagnostics, "system_sound_ready").length, 1);
    assert.equal(codes(diagnostics, "microphone_missing").length, 1);
    assert.ok(carried.filter(Boolean).length >= 0.75 * carried.length, "the computer's sound is missing");
    // The computer's sound is mixed at unit gain; taken twice (at 1.0 and 1.6) it comes out at least
    // twice as loud. The file is folded to mono at -3 dB per channel, the played sound averaged, so a
    // tone on both channels reads √2 louder from the file at the same level.
    const single = played * Math.SQRT2;
    assert.ok(recorded > 0.5 * single && recorded < 1.5 * single, "the computer's sound is weakened or doubled");
  } finally {
    await host.close();
    replug();
  }
});
