import assert from "node:assert/strict";
import { test } from "node:test";
import { EBML_MAGIC, codes, receivedChunks, record, signedInHost, splitIntoFiles, checkFile, submitAndWait, useMeetingRig } from "./support/meeting.mjs";

useMeetingRig();

test("a pause leaves the paused time out and the pieces still join into one file", async (t) => {
  const { host, token } = await signedInHost("pauser@example.com", 0);
  try {
    const diagnostics = await record(host, { seconds: 12, pauseAfterSeconds: 4 });
    const at = (code) => Date.parse(codes(diagnostics, code)[0].at);
    const recordedMs = at("stop_requested") - at("media_recorder_start") - (at("recorder_resumed") - at("recorder_paused"));
    await submitAndWait(host);

    const { joined, chunks } = await receivedChunks(token);
    assert.ok(chunks.length >= 2, "the data up to the pause went up at once");
    assert.deepEqual(
      chunks.map((chunk) => chunk.head === EBML_MAGIC),
      chunks.map((_, i) => i === 0),
      "only the first piece carries the container header",
    );
    const [file] = splitIntoFiles(joined, chunks);
    t.diagnostic(checkFile(file, [recordedMs / 1000, recordedMs / 1000], "paused recording"));
  } finally {
    await host.close();
  }
});
