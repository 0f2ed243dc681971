import assert from "node:assert/strict";
import { test } from "node:test";
import { codes, control, post, receivedChunks, record, signedInHost, splitIntoFiles, checkFile, submitAndWait, useMeetingRig } from "./support/meeting.mjs";

// Shorter than the product's four minutes, so that 25 s of recording rotate once.
const ROTATION_MS = 15000;

useMeetingRig();

test("a meeting recorded in the app arrives as Opus files that carry the computer's sound and the microphone", async (t) => {
  await post("/__control/reset", {});
  const { host, token } = await signedInHost("recorder@example.com", ROTATION_MS);
  try {
    const diagnostics = await record(host, { seconds: 25 });
    const instances = codes(diagnostics, "media_recorder_start").length;
    assert.ok(instances >= 2, "no rotation happened");
    // An instance records at least one rotation period (a loaded machine runs the timer late) and at
    // most until the next one starts; the last records from its start to the stop.
    const bounds = [...codes(diagnostics, "media_recorder_start"), codes(diagnostics, "stop_requested")[0]].map((entry) => Date.parse(entry.at));
    const expectedSeconds = bounds.slice(1).map((end, i) => {
      const span = (end - bounds[i]) / 1000;
      return i < instances - 1 ? [ROTATION_MS / 1000, span] : [span, span];
    });
    assert.match(codes(diagnostics, "recording_stream_ready")[0].detail, /audio\/webm;codecs=opus/);
    assert.equal(codes(diagnostics, "system_sound_ready").length, 1, "the computer's sound was not recorded");

    await submitAndWait(host);
    const requests = (await control("/__control/requests?path=/api/recordings")).requests
      .filter((r) => r.method !== "OPTIONS")
      .map((r) => `${r.method} ${r.path.replace(/recordings\/(?!start)[^/]+/, "recordings/ID")} ${r.status}`);
    const chunkCount = requests.filter((r) => r.includes("/chunk")).length;
    assert.deepEqual(requests, [
      "POST /api/recordings/start 200",
      ...Array(chunkCount).fill("POST /api/recordings/ID/chunk 200"),
      "POST /api/recordings/ID/stop 200",
      "POST /api/recordings/ID/finalize 200",
    ]);

    const { joined, chunks } = await receivedChunks(token);
    assert.deepEqual(chunks.map((c) => c.index), [...chunks.keys()]);
    assert.match(chunks[0].name, /^meeting-audio-chunk-000000\.webm$/);
    const files = splitIntoFiles(joined, chunks);
    assert.equal(files.length, instances, "one file per recorder instance");
    files.forEach((file, i) => t.diagnostic(checkFile(file, expectedSeconds[i], `file ${i}`)));
  } finally {
    await host.close();
  }
});
