import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { driveHost, newProfile, origin } from "./support/host.mjs";
import { waitFor } from "./support/wait.mjs";

const root = resolve(import.meta.dirname, "../..");
let host;
before(async () => {
  host = await driveHost(newProfile());
});
after(() => host?.close());

const pageShown = () =>
  host.page.execute("return [location.origin, !!document.querySelector('.ts .ts__wrap #tsForm')]");

test("the page loads from the private origin", async () => {
  assert.equal(await host.page.url(), `${origin}/index.html`);
  assert.deepEqual(await pageShown(), [origin, true]);
  assert.equal(await host.page.execute("return isSecureContext"), true);
});

for (const path of ["/", "/blog.html", "/api/me", "/no/such/place?x=1"]) {
  test(`navigating to ${path} shows the page itself`, async () => {
    await host.page.navigate(`${origin}${path}`);
    assert.deepEqual(await pageShown(), [origin, true]);
  });
}

test("/og-image.jpg is the embedded JPEG, served as image/jpeg", async () => {
  const expected = readFileSync(join(root, "assets/og-image.jpg"));
  const [status, type, bytes] = await host.page.executeAsync(`
    const done = arguments[0];
    fetch('/og-image.jpg').then(async (r) => done([r.status, r.headers.get('content-type'),
      Array.from(new Uint8Array(await r.arrayBuffer()))]), (e) => done(['failed', String(e), []]));`);
  assert.equal(status, 200);
  assert.equal(type, "image/jpeg");
  assert.deepEqual(Buffer.from(bytes), expected);
});

test("English and Kazakh texts come from the app itself when chosen, as JSON", async () => {
  for (const lang of ["en", "kk"]) {
    const [status, type, texts] = await host.page.executeAsync(`
      const done = arguments[0];
      fetch('/i18n/${lang}.json').then(async (r) => done([r.status, r.headers.get('content-type'), await r.json()]),
        (e) => done(['failed', String(e), {}]));`);
    assert.deepEqual([status, type], [200, "application/json"], lang);
    await host.page.click(`.ts__langbtn[data-lang="${lang}"]`);
    await waitFor(
      async () => (await host.page.execute("return document.querySelector('.ts__title').textContent")) === texts.h1,
      `the ${lang} title`,
    );
  }
});

test("the recorder comes from the app itself as a JavaScript module, which the page's policy lets run", async () => {
  const [status, type, exported] = await host.page.executeAsync(`
    const done = arguments[0];
    fetch('/recorder.js').then((r) => import('/recorder.js').then(
      (recorder) => done([r.status, r.headers.get('content-type'), typeof recorder.onRecordStart]),
      (e) => done([r.status, r.headers.get('content-type'), String(e)])), (e) => done(['failed', String(e), '']));`);
  assert.deepEqual([status, type, exported], [200, "text/javascript", "function"]);
});
