import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { startDevService } from "./support/devservice.mjs";
import { driveHost, newProfile, origin } from "./support/host.mjs";
import { waitFor } from "./support/wait.mjs";

const RECOVERED = "Найдена незавершённая запись, сохранённая на этом устройстве.";
const SLICE_BYTES = 2048;
const SLICES = 3;

const text = (host, selector) => host.page.execute(`return document.querySelector(${JSON.stringify(selector)})?.textContent ?? ""`);

// WebKitGTK's MediaRecorder cannot record here (see the platform notes), so the recording the page
// left behind is written as the page writes it: a session opened on the service, and the slices
// of its first piece in the page's IndexedDB store. The page makes that store once its recorder has
// arrived: until then the script leaves it alone and says it is not there yet.
const WRITE_SLICES = `const [session, size, count, done] = arguments;
  const open = indexedDB.open("quillo-recording", 1);
  open.onupgradeneeded = () => open.transaction.abort();
  open.onerror = () => done(open.error?.name === "AbortError" ? "absent" : String(open.error));
  open.onsuccess = () => {
    try {
      const tx = open.result.transaction(["sessions", "slices"], "readwrite");
      tx.objectStore("sessions").put({ id: session.session_id, accessToken: session.access_token, kind: "audio", mimeType: "audio/mp4",
        nextIndex: 0, uploaded: 0, ready: false, queued: [], savedToDisk: false, updatedAt: Date.now() });
      for (let seq = 0; seq < count; seq += 1) {
        const bytes = new Uint8Array(size).fill(seq + 1);
        tx.objectStore("slices").put({ sessionId: session.session_id, piece: 0, seq, blob: new Blob([bytes], { type: "audio/mp4" }) });
      }
      tx.oncomplete = () => done(null);
      tx.onerror = () => done(String(tx.error));
    } catch (error) {
      done(String(error));
    } finally {
      open.result.close();
    }
  };`;

async function leaveUnfinishedRecording(host, service) {
  const session = await (await fetch(`${service.url}/api/recordings/start`, { method: "POST", body: JSON.stringify({ mode: "audio" }) })).json();
  const error = await waitFor(async () => {
    const outcome = await host.page.executeAsync(WRITE_SLICES, session, SLICE_BYTES, SLICES);
    return outcome !== "absent" && { outcome };
  }, "the page's recording store");
  assert.equal(error.outcome, null);
  return session.session_id;
}

test("the host killed while a recording is being sent offers, started again, to finish it; nothing is lost", async () => {
  const service = await startDevService();
  const profile = newProfile();
  const env = { QUILLO_SERVICE_URL: service.url };
  let host = await driveHost(profile, { env });
  try {
    const sessionId = await leaveUnfinishedRecording(host, service);
    await host.page.navigate(`${origin}/`);
    await waitFor(async () => (await text(host, "#tsActionStatusText")).startsWith(RECOVERED), "the recording to be found");

    // The chunk request hangs at the service while the host dies.
    await service.fault({ method: "POST", path: "/api/recordings/*/chunk", delay_ms: 60_000, count: 1 });
    await host.page.click("#tsStartBtn");
    await waitFor(async () => (await text(host, "#tsRecordStatus")) === "Сохраняем и расшифровываем фрагменты встречи...", "the upload");
    host.crash();
    await host.close();

    host = await driveHost(profile, { env });
    await waitFor(async () => (await text(host, "#tsActionStatusText")).startsWith(RECOVERED), "the recording to be offered again");
    await host.page.click("#tsStartBtn");
    await waitFor(async () => (await host.page.execute("return document.querySelector('#tsText').value")) !== "", "the transcript");

    const chunks = await service.events("recording_chunk");
    assert.deepEqual(
      chunks.map((chunk) => [chunk.session_id, chunk.index, chunk.bytes]),
      [[sessionId, 0, SLICE_BYTES * SLICES]],
    );
    const [finalize] = await service.events("recording_finalize");
    assert.equal(finalize.bytes, SLICE_BYTES * SLICES);
  } finally {
    await host.close();
    await service.stop();
  }
});

test("a recording kept on this device, saved to disk, lands in the user's download folder beside a file of its name", async () => {
  const service = await startDevService();
  const profile = newProfile();
  const home = dirname(profile.XDG_DATA_HOME);
  const downloads = join(home, "Загрузки");
  const config = join(home, "config");
  mkdirSync(config);
  writeFileSync(join(config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  // A file of the same name is already there and must stay as it was.
  const name = "meeting-audio-chunk-000000.mp4";
  mkdirSync(downloads);
  writeFileSync(join(downloads, name), "older");
  const host = await driveHost(profile, { env: { QUILLO_SERVICE_URL: service.url, XDG_CONFIG_HOME: config } });
  try {
    await leaveUnfinishedRecording(host, service);
    await host.page.navigate(`${origin}/`);
    await waitFor(async () => (await text(host, "#tsActionStatusText")).startsWith(RECOVERED), "the recording to be found");
    await host.page.click("#tsRecordSave");

    const saved = join(downloads, "meeting-audio-chunk-000000 (1).mp4");
    const size = SLICE_BYTES * SLICES;
    await waitFor(() => existsSync(saved) && statSync(saved).size === size, "the saved file");
    const expected = Buffer.concat(Array.from({ length: SLICES }, (_, seq) => Buffer.alloc(SLICE_BYTES, seq + 1)));
    assert.ok(readFileSync(saved).equals(expected));
    assert.equal(readFileSync(join(downloads, name), "utf8"), "older");
    assert.deepEqual(readdirSync(downloads).sort(), [name, "meeting-audio-chunk-000000 (1).mp4"].sort());
    assert.equal(await text(host, "#tsActionStatusText"), `Запись сохранена на диск: ${name}`);
  } finally {
    await host.close();
    await service.stop();
  }
});
