// The rig of the recording tests: the stand-in service, a tone on what the computer plays and
// another on the microphone, the signed-in host, and checks of what the stand-in received.
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";
import { createDevService } from "../../../devservice/app.mjs";
import { signIn } from "../../../devservice/test-support/sign-in.mjs";
import { driveHost, newProfile } from "./host.mjs";
import { codecOf, decodeMono, onsetSeconds, playTone, secondsCarrying, secondsOf } from "./sound.mjs";
import { waitFor } from "./wait.mjs";

// What the computer plays (the default sink) and what the microphone hears (the null sink behind
// the default source), as the desktop session of run.sh sets them up.
export const SYSTEM_TONE = 440;
const MICROPHONE_TONE = 1000;
export const EBML_MAGIC = "1a45dfa3";

let service;
let serviceUrl;
const stopTones = [];

/** Starts the stand-in and the tones for one test file. */
export function useMeetingRig() {
  before(async () => {
    service = createDevService({ log: () => {} });
    serviceUrl = await service.listen();
    stopTones.push(playTone("quillo_desktop", SYSTEM_TONE), playTone("quillo_microphone_feed", MICROPHONE_TONE));
  });
  after(async () => {
    for (const stop of stopTones.splice(0)) stop();
    await service.close();
  });
}

export const serviceAddress = () => serviceUrl;
export const control = async (path) => (await fetch(serviceUrl + path)).json();
export const post = async (path, json) =>
  (await fetch(serviceUrl + path, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(json) })).json();

/** The host signed in against the stand-in, with the rotation `rotationMs` apart. */
export async function signedInHost(email, rotationMs) {
  const token = await signIn(serviceUrl, email);
  const host = await driveHost(newProfile(), { env: { QUILLO_SERVICE_URL: serviceUrl } });
  await host.page.execute(
    "localStorage.setItem('ts_token', arguments[0]); sessionStorage.setItem('ts_test_rotation_ms', arguments[1]); location.reload();",
    token,
    String(rotationMs),
  );
  await waitFor(() => host.page.execute("return document.readyState === 'complete' && !document.querySelector('#tsRecordStart').disabled"), "the page after sign-in");
  return { host, token };
}

const pageState = (host) =>
  host.page.execute(`return {
    status: document.querySelector('#tsRecordStatus').textContent,
    line: document.querySelector('#tsStatus')?.textContent ?? '',
    recording: document.querySelector('#tsRecordStart').dataset.state === 'recording',
    submittable: !document.querySelector('#tsStartBtn').disabled,
    diagnostics: window.__tsMeetingDiagnostics ?? [],
  }`);

const since = (entry) => Date.now() - Date.parse(entry.at);
export const codes = (diagnostics, code) => diagnostics.filter((entry) => entry.code === code);

/** Waits until the newest entry of `code` is `ms` old. */
async function heldFor(host, code, ms) {
  await waitFor(async () => {
    const entry = codes((await pageState(host)).diagnostics, code).at(-1);
    return entry && since(entry) >= ms;
  }, `${ms} ms after ${code}`, ms + 30000);
}

export async function record(host, { seconds, pauseAfterSeconds = 0 }) {
  await host.page.click("#tsRecordStart");
  await waitFor(async () => (await pageState(host)).recording, "the recording to start");
  if (pauseAfterSeconds) {
    await heldFor(host, "media_recorder_start", pauseAfterSeconds * 1000);
    await host.page.click("#tsRecordPause");
    await heldFor(host, "recorder_paused", 2000);
    await host.page.click("#tsRecordPause");
    await waitFor(async () => codes((await pageState(host)).diagnostics, "recorder_resumed").length === 1, "the resume");
  }
  await waitFor(async () => {
    const [started] = codes((await pageState(host)).diagnostics, "media_recorder_start");
    return started && since(started) >= seconds * 1000;
  }, `${seconds} s of recording`, (seconds + 30) * 1000);
  await host.page.click("#tsRecordStop");
  await waitFor(async () => (await pageState(host)).submittable, "the recording to be ready", 60000);
  return (await pageState(host)).diagnostics;
}

/** The signed-in user's newest recording as the stand-in joined it, and the chunks it came in. */
export async function receivedChunks(token) {
  const [transcript] = (await (await fetch(`${serviceUrl}/api/history`, { headers: { authorization: `Bearer ${token}` } })).json()).items ?? [];
  assert.ok(transcript?.media_url, "the finalized recording has no media");
  const joined = Buffer.from(await (await fetch(new URL(transcript.media_url, serviceUrl))).arrayBuffer());
  const { events: finalized } = await control("/__control/events?type=recording_finalize");
  const session = finalized.at(-1).session_id;
  const chunks = (await control("/__control/events?type=recording_chunk")).events.filter((chunk) => chunk.session_id === session);
  return { joined, chunks };
}

export async function submitAndWait(host) {
  const before = (await control("/__control/events?type=recording_finalize")).events.length;
  await host.page.click("#tsStartBtn");
  await waitFor(async () => (await control("/__control/events?type=recording_finalize")).events.length === before + 1, "the finalize");
}

export function splitIntoFiles(joined, chunks) {
  const files = [];
  let offset = 0;
  for (const chunk of chunks) {
    const bytes = joined.subarray(offset, offset + chunk.bytes);
    offset += chunk.bytes;
    if (chunk.head === EBML_MAGIC || files.length === 0) files.push([bytes]);
    else files.at(-1).push(bytes);
  }
  assert.equal(offset, joined.length, "the joined recording is the chunks in order");
  return files.map((pieces) => Buffer.concat(pieces));
}

// On a machine loaded far beyond its cores the web view's audio thread misses deadlines and a
// second may lose a tone; a missing source or a long gap loses far more than this share.
const SECONDS_WITH_BOTH_TONES = 0.75;

/** The file is Opus of a length within [least, most] seconds, and its whole seconds carry both tones. */
export function checkFile(buffer, [least, most], label) {
  const path = join(mkdtempSync(join(tmpdir(), "quillo-recording-")), `${label}.webm`);
  writeFileSync(path, buffer);
  assert.equal(codecOf(path), "opus", `${label}: codec`);
  const samples = decodeMono(path);
  const seconds = secondsOf(samples);
  const recorded = least === most ? `${least.toFixed(2)} s` : `${least.toFixed(2)}–${most.toFixed(2)} s`;
  assert.ok(seconds >= least - 0.5 && seconds <= most + 0.5, `${label}: ${seconds.toFixed(2)} s decoded, ${recorded} recorded`);
  const verdicts = secondsCarrying(samples, [SYSTEM_TONE, MICROPHONE_TONE]);
  const lacking = verdicts.map((carried, second) => (carried ? -1 : second)).filter((second) => second >= 0);
  assert.ok(verdicts.length > 0 && lacking.length <= (1 - SECONDS_WITH_BOTH_TONES) * verdicts.length, `${label}: seconds without both tones: ${lacking}`);
  const onset = onsetSeconds(samples, [SYSTEM_TONE, MICROPHONE_TONE]);
  return `${label}: ${seconds.toFixed(2)} s decoded of ${recorded} recorded, both tones from ${onset.toFixed(1)} s, seconds without them: [${lacking}]`;
}

