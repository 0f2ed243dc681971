import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { after, before, test } from "node:test";
import { installUrlRecorder } from "./support/handler.mjs";
import { trayItem } from "./support/desktop.mjs";
import { driveHost, newProfile, origin, settings } from "./support/host.mjs";
import { waitFor } from "./support/wait.mjs";

let host;
let urls;
before(async () => {
  const profile = newProfile();
  urls = installUrlRecorder(profile);
  host = await driveHost(profile, { env: urls.env });
});
after(() => host?.close());

const invoke = (command, args) =>
  host.page.executeAsync(
    `const [command, args, done] = arguments;
     window.__nativeBridge.invoke(command, args).then((ok) => done({ ok }), (error) => done({ error }));`,
    command,
    args ?? null,
  );

test("the desktop page: hero line, title, no download links", async () => {
  const state = await host.page.execute(`return {
    title: document.title,
    eyebrow: document.querySelector('.ts__eyebrow').textContent,
    hidden: [...document.querySelectorAll('.ts__eyebrow-row a, .ts__eyebrow-row span')].map((e) => e.style.display),
    globals: [typeof __quilloStartNativeRecord, typeof __quilloStopNativeRecord],
  }`);
  assert.deepEqual(state, {
    title: "Quillo",
    eyebrow: "Quillo для Linux · Запись системного звука",
    hidden: ["none", "none", "none"],
    globals: ["function", "function"],
  });
});

test("commands answer, and the bridge refuses what it cannot run", async () => {
  assert.deepEqual(await invoke("get_platform"), { ok: "linux" });
  assert.deepEqual(await invoke("open_shell"), { error: "bridge: unknown command `open_shell`" });
  assert.deepEqual(await invoke("start_system_audio_capture", {}), {
    error: "start_system_audio_capture: missing string argument `path`",
  });
  assert.deepEqual(await invoke("start_system_audio_capture", { path: 42 }), {
    error: "start_system_audio_capture: missing string argument `path`",
  });
  assert.deepEqual(await invoke("stop_system_audio_capture"), { ok: null });
});

test("a call without this start's key is refused, and huge calls leave the host serving", async () => {
  const forged = await host.page.executeAsync(`const done = arguments[0];
    window.webkit.messageHandlers.quillo.postMessage({ key: 'guess', command: 'get_platform' })
      .then((reply) => done(String(reply)), (error) => done('rejected: ' + error));`);
  assert.deepEqual(JSON.parse(forged), { error: "bridge: the call was refused" });
  await host.page.executeAsync(`const done = arguments[0];
    const links = window.webkit.messageHandlers.quilloLink;
    Promise.allSettled([links.postMessage({ key: {}, url: 'https://example.com/a' }),
      links.postMessage({ key: 7, url: 'https://example.com/b' }), links.postMessage('x')]).then(() => done());`);
  const huge = await host.page.executeAsync(`const done = arguments[0];
    let nested = {};
    for (let i = 0; i < 2000; i++) nested = { inner: nested };
    const bridge = window.__nativeBridge;
    Promise.allSettled([
      bridge.invoke('start_system_audio_capture', { path: 7, nested }),
      bridge.invoke('get_platform', [nested]),
      bridge.invoke('x'.repeat(1 << 20)),
    ]).then((answers) => done(answers.map((a) => a.status === 'rejected' ? String(a.reason).slice(0, 60) : 'resolved')));`);
  assert.deepEqual(huge, [
    "start_system_audio_capture: missing string argument `path`",
    "get_platform: arguments must be an object",
    "bridge: unknown command `" + "x".repeat(35),
  ]);
  assert.deepEqual(await invoke("get_platform"), { ok: "linux" });
});

test("frames and pages elsewhere get no bridge", async () => {
  const framed = await host.page.executeAsync(`const done = arguments[0];
    const frame = document.createElement('iframe');
    frame.src = '/blog.html';
    frame.onload = () => done([typeof frame.contentWindow.__nativeBridge, typeof frame.contentWindow.__quilloStartNativeRecord]);
    document.body.append(frame);`);
  assert.deepEqual(framed, ["undefined", "undefined"]);

  await host.page.navigate("about:blank");
  assert.equal(await host.page.execute("return typeof window.__nativeBridge"), "undefined");
  await host.page.navigate(`${origin}/`);
  assert.equal(await host.page.execute("return typeof window.__nativeBridge"), "object");
});

test("while the computer's sound is recorded, the tray says so", async () => {
  const tray = await trayItem(settings.appId);
  const sign = async () => ({
    title: await tray.property("Title"),
    label: await tray.property("XAyatanaLabel"),
    icon: basename(await tray.property("IconName")),
  });
  const usual = { title: "Quillo", label: "", icon: "tray-icon.png" };
  assert.deepEqual(await sign(), usual);
  const path = join(mkdtempSync(join(tmpdir(), "quillo-sign-")), "sign.wav");
  assert.deepEqual(await invoke("start_system_audio_capture", { path }), { ok: path });
  const recording = {
    title: "Quillo — запись системного звука",
    label: "Quillo — запись системного звука",
    icon: "tray-icon-recording.png",
  };
  await waitFor(async () => JSON.stringify(await sign()) === JSON.stringify(recording), "the recording sign");
  assert.deepEqual(await invoke("stop_system_audio_capture"), { ok: null });
  await waitFor(async () => JSON.stringify(await sign()) === JSON.stringify(usual), "the usual tray again");
});

test("the capture writes only a WAV file in an existing local folder", async () => {
  const dir = mkdtempSync(join(tmpdir(), "quillo-refused-"));
  writeFileSync(join(dir, "notes.wav"), "not a recording");
  const refusals = {
    "relative.wav": "start_system_audio_capture: the path must be absolute",
    [`${dir}/../escape.wav`]: "start_system_audio_capture: the path must not contain a `..` segment",
    [join(dir, "autostart.desktop")]: "start_system_audio_capture: the file name must end in .wav",
    [join(dir, "missing", "x.wav")]: "start_system_audio_capture: the path's folder must exist",
    [join(dir, "notes.wav")]: "start_system_audio_capture: the path names an existing file that is not a WAV file",
    [join(dir, "x.wav") + "\0.sh"]: "start_system_audio_capture: the path must not contain a NUL character",
  };
  for (const [path, error] of Object.entries(refusals)) {
    assert.deepEqual(await invoke("start_system_audio_capture", { path }), { error }, path);
  }
  assert.deepEqual(readdirSync(dir), ["notes.wav"]);
  assert.equal(readFileSync(join(dir, "notes.wav"), "utf8"), "not a recording");
  // Nothing was started, so a good path is accepted at once.
  const good = join(dir, "good.wav");
  assert.deepEqual(await invoke("start_system_audio_capture", { path: good }), { ok: good });
  assert.deepEqual(await invoke("stop_system_audio_capture"), { ok: null });
});

test("system audio is captured into the WAV file the page names", async () => {
  const dir = mkdtempSync(join(tmpdir(), "quillo-capture-"));
  const path = join(dir, "system.wav");
  const start = (file) =>
    host.page.executeAsync("const [file, done] = arguments; __quilloStartNativeRecord(file).then(done);", file);
  const stop = () => host.page.executeAsync("const done = arguments[0]; __quilloStopNativeRecord().then(() => done('stopped'));");

  assert.equal(await start(path), path);
  assert.equal(await start(join(dir, "second.wav")), null);
  const tone = join(dir, "tone.wav");
  execFileSync("sox", ["-n", "-r", "48000", "-c", "2", tone, "synth", "1", "sine", "440"]);
  execFileSync("paplay", [tone]);
  assert.equal(await stop(), "stopped");
  await waitFor(() => statSync(path).size > 44 + 48000 * 2 * 2 * 0.5, "captured audio in the file");
  const header = readFileSync(path).subarray(0, 12).toString("latin1");
  assert.equal(header.slice(0, 4) + header.slice(8, 12), "RIFFWAVE");
  assert.equal(await stop(), "stopped");  // a stop without a capture is fine
  assert.equal(await start(join(dir, "again.wav")), join(dir, "again.wav"));
  await stop();
});

test("external links go to the system's handler; others stay with the view", async () => {
  const click = (attributes) =>
    host.page.execute(
      `const a = document.createElement('a');
       Object.assign(a, arguments[0]);
       a.textContent = 'link';
       document.body.append(a);
       a.click();
       a.remove();
       return location.href;`,
      attributes,
    );
  await click({ href: "https://example.com/media/1", target: "_blank" });
  await click({ href: "mailto:support@example.com", target: "_blank" });
  await waitFor(() => urls.opened().length === 2, "the handler to be called");
  await click({ href: "https://-not-allowed.example", target: "_blank" });  // refused by the rule
  await click({ href: "ftp://example.com/file", target: "_blank" });        // not an external scheme
  // Links reach the host in order: once this one is handed over, the two before it were decided.
  await click({ href: "https://example.com/media/2", target: "_blank" });
  await waitFor(() => urls.opened().length === 3, "the handler to be called for the last link");
  assert.deepEqual(urls.opened(), ["https://example.com/media/1", "mailto:support@example.com", "https://example.com/media/2"]);
  // Without _blank the view follows the link; it cannot show a telephone address, so the page
  // stays and the system's handler gets it, as in a browser.
  await host.page.execute(`const a = document.createElement('a');
    a.id = 'telLink'; a.href = 'tel:77000000000'; a.textContent = 'call';
    a.style.cssText = 'position:fixed;top:0;left:0;z-index:99999;padding:20px;background:#fff';
    document.body.append(a);`);
  await host.page.click("#telLink");
  await waitFor(() => urls.opened().length === 4, "the telephone link to be handed over");
  assert.equal(urls.opened()[3], "tel:77000000000");
  assert.equal(await host.page.execute("return location.origin"), origin);
});

test("the footer's offer and privacy links open on the public site", async () => {
  const before = urls.opened().length;
  await host.page.execute(`document.querySelector('a[href="/oferta.html"]').click();
    document.querySelector('a[href="/privacy.html"]').click();`);
  await waitFor(() => urls.opened().length === before + 2, "the two legal pages to be handed over");
  assert.deepEqual(urls.opened().slice(before), [
    `${settings.publicSiteUrl}/oferta.html`,
    `${settings.publicSiteUrl}/privacy.html`,
  ]);
  assert.equal(await host.page.execute("return location.href"), `${origin}/`);
});
