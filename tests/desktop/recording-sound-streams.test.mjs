// The PulseAudio streams a recording keeps open for a whole meeting: the host's module has them
// take 50 ms blocks instead of GStreamer's 10 ms, the computer's sound comes at the rate the
// recording is encoded at, so nothing resamples it on the way, and the audio graph, which only
// feeds the recorder, opens no stream to the speakers.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { signedInHost, useMeetingRig } from "./support/meeting.mjs";
import { mappedFiles, webProcessesOf } from "./support/processes.mjs";
import { waitFor } from "./support/wait.mjs";

// Between GStreamer's 10 ms and the module's 50 ms: what the server holds for a stream varies a
// little around what the stream asked for.
const LEAST_BLOCK_US = 25_000;
const SYSTEM_SOUND_SOURCE = "quillo_system_sound";

useMeetingRig();

const pactl = (...args) => execFileSync("pactl", args, { encoding: "utf8" });

/**
 * The streams of one kind (source-outputs or sink-inputs) that an application opened, with what
 * PulseAudio holds for each; the test's tones and microphone are the server's own modules.
 */
function pulseStreams(kind) {
  return pactl("list", kind)
    .split(/\n(?=\S)/)
    .map((block) => ({
      application: block.match(/application\.name = "([^"]*)"/)?.[1] ?? "",
      source: block.match(/^\s*Source: (\d+)$/m)?.[1] ?? null,
      rate: Number(block.match(/Sample \w+: \S+ \d+ch (\d+)Hz/)?.[1] ?? NaN),
      bufferUs: Number(block.match(/Buffer Latency: (\d+) usec/)?.[1] ?? NaN),
    }))
    .filter((stream) => stream.application !== "");
}

const sourceIndex = (name) =>
  pactl("list", "sources", "short")
    .split("\n")
    .map((line) => line.split("\t"))
    .find((fields) => fields[1] === name)?.[0];

test("while the page records in the app, it only captures: 50 ms blocks, the computer's sound at 48 kHz, nothing played", async () => {
  const { host } = await signedInHost("streams@example.com", 60_000);
  try {
    const webProcesses = host.pids().flatMap(webProcessesOf);
    const module = (pid) => [...mappedFiles(pid)].find((file) => file.endsWith("/web-extensions/libquillo-web-process.so"));
    assert.ok(webProcesses.length > 0 && webProcesses.every(module), "every web process loads the host's module");

    await host.page.click("#tsRecordStart");
    // The microphone and the computer's sound.
    const streams = await waitFor(() => {
      const found = pulseStreams("source-outputs");
      return found.length >= 2 && found.every((stream) => stream.bufferUs > 0) && found;
    }, "the recording's sound streams");
    assert.deepEqual(streams.filter((stream) => !(stream.bufferUs >= LEAST_BLOCK_US)), [], JSON.stringify(streams));
    const systemSound = streams.filter((stream) => stream.source === sourceIndex(SYSTEM_SOUND_SOURCE));
    assert.deepEqual(systemSound.map((stream) => stream.rate), [48000], JSON.stringify(streams));
    // The graph runs from before the recording's first second; its clock reads "MM:SS".
    const clock = () => host.page.execute("return document.querySelector('.ts__record-clock')?.textContent ?? ''");
    await waitFor(async () => (await clock()) >= "00:02", "two seconds of recording");
    assert.deepEqual(pulseStreams("sink-inputs"), []);
  } finally {
    await host.close();
  }
});
