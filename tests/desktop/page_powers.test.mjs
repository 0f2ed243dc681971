// What scripts in the page may do to the computer: the clipboard only inside a click, scripts only
// from the page itself, no <base>, no plugins, no framing by other sites.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { origin } from "./support/host.mjs";
import { useServedHost } from "./support/served-host.mjs";
import { waitFor } from "./support/wait.mjs";

const rig = useServedHost();

const statusLine = () => rig.host.page.execute("return document.querySelector('#tsActionStatusText').textContent");

// A finished run scrolls smoothly to its transcript; a click aimed while the page still moves
// lands beside its target. Settled once the page holds still for ten frames in a row.
const scrollSettled = () =>
  rig.host.page.executeAsync(`const done = arguments[0];
    let still = 0;
    let last = scrollY;
    const look = () => {
      still = scrollY === last ? still + 1 : 0;
      last = scrollY;
      if (still >= 10) done();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);`);

function clipboard() {
  try {
    return execFileSync("xclip", ["-o", "-selection", "clipboard"], { encoding: "utf8", timeout: 5000 });
  } catch {
    return "";  // nobody owns the clipboard yet
  }
}

test("scripts get no clipboard on their own; the copy button still copies", async () => {
  const unprompted = await rig.host.page.executeAsync(`const done = arguments[0];
    const area = document.querySelector('#tsText');
    area.value = 'taken without a click';
    area.select();
    const copied = document.execCommand('copy');
    const pasted = document.execCommand('paste');
    navigator.clipboard.readText().then(() => done([copied, pasted, 'read']), (e) => done([copied, pasted, e.name]));`);
  assert.deepEqual(unprompted, [false, false, "NotAllowedError"]);
  assert.notEqual(clipboard(), "taken without a click");

  // A real transcript, so that the copy button is on.
  await rig.host.page.click('[data-mode="link"]');
  await rig.host.page.execute("document.querySelector('#tsLink').focus()");
  await rig.host.page.keys("https://media.example/copy");
  await rig.host.page.click("#tsStartBtn");
  await rig.host.page.click("#tsBackgroundSecondary");
  await waitFor(async () => (await statusLine()) === "Готово ✅", "the transcript");
  await scrollSettled();
  const transcript = await rig.host.page.execute("return document.querySelector('#tsText').value");
  const copyButton = await rig.host.page.execute("const b = document.querySelector('#tsCopyBtn'); return { disabled: b.disabled, hidden: b.hidden || b.offsetParent === null }");
  await rig.host.page.click("#tsCopyBtn");
  await waitFor(async () => (await statusLine()) === "Скопировано ✅", "the copy to be confirmed").catch(async (error) => {
    throw new Error(`${error.message}: the status line reads "${await statusLine()}"; the button before the click: ${JSON.stringify(copyButton)}`);
  });
  await waitFor(() => clipboard() === transcript, "the transcript on the clipboard");
});

test("scripts from elsewhere, a <base> and plugins are refused", async () => {
  const refused = await rig.host.page.executeAsync(`const done = arguments[0];
    const seen = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      seen.push(e.effectiveDirective);
      if (seen.length === 4) done({ seen: seen.sort(), injected: window.__injected ?? null, base: document.baseURI });
    });
    const foreign = document.createElement('script');
    foreign.src = 'https://example.com/steal.js';
    document.head.append(foreign);
    const inline = document.createElement('script');
    inline.textContent = 'window.__injected = "ran"';
    document.head.append(inline);
    const base = document.createElement('base');
    base.href = 'https://example.com/';
    document.head.append(base);
    const plugin = document.createElement('object');
    plugin.data = 'https://example.com/movie.swf';
    plugin.type = 'application/x-shockwave-flash';
    document.body.append(plugin);`);
  assert.deepEqual(refused, {
    seen: ["base-uri", "object-src", "script-src-elem", "script-src-elem"],
    injected: null,
    base: `${origin}/index.html`,
  });
});

test("the page works in every mode under the policy", async () => {
  await rig.host.page.navigate(`${origin}/`);
  const shown = (selector) => rig.host.page.execute(
    "const e = document.querySelector(arguments[0]); return !!e && e.offsetParent !== null", selector);
  await rig.host.page.click('[data-mode="link"]');
  assert.equal(await shown("#tsLinkWrap"), true);
  await rig.host.page.click('[data-mode="file"]');
  assert.equal(await shown("#tsDrop"), true);
  await rig.host.page.click('[data-mode="record"]');
  assert.equal(await shown("#tsRecordWrap"), true);
  await rig.host.page.click('[data-tab="history"]');
  assert.equal(await rig.host.page.execute("return document.querySelector('[data-tab=history]').getAttribute('aria-selected')"), "true");
  await rig.host.page.click('[data-tab="work"]');
  await rig.host.page.click('[data-auth-open="login"]');
  assert.equal(await rig.host.page.execute("return document.querySelector('#tsModal').getAttribute('aria-hidden')"), "false");
});

// The policy also says frame-ancestors 'self', but WebKitGTK does not apply it to pages of a custom
// scheme: a site that frames the page gets a copy without the bridge, as any frame does.
test("a page framed by another site gets no bridge", async () => {
  const framing = `<iframe src="${origin}/index.html"></iframe>`;
  await rig.host.page.navigate(`data:text/html,${encodeURIComponent(framing)}`);
  await waitFor(() => rig.host.page.execute("return document.readyState === 'complete'"), "the framing page");
  await rig.host.page.switchToFrame(0);
  const framed = await rig.host.page.execute("return [typeof window.__nativeBridge, typeof window.__quilloStartNativeRecord]");
  await rig.host.page.switchToFrame(null);
  assert.deepEqual(framed, ["undefined", "undefined"]);
  await rig.host.page.navigate(`${origin}/`);
});
