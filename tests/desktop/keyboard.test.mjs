import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { startDevService } from "./support/devservice.mjs";
import { driveHost, newProfile } from "./support/host.mjs";
import { waitFor } from "./support/wait.mjs";
import { KEYS } from "./support/webdriver.mjs";

let service;
let host;
before(async () => {
  service = await startDevService();
  host = await driveHost(newProfile(), { env: { QUILLO_SERVICE_URL: service.url } });
});
after(async () => {
  await host?.close();
  await service?.stop();
});

const focused = () => host.page.execute("const a = document.activeElement; return a ? a.id || a.getAttribute('data-auth-open') || a.tagName : null");

async function tabTo(wanted, limit = 60) {
  for (let press = 0; press < limit; press += 1) {
    if ((await focused()) === wanted) return;
    await host.page.keys(KEYS.tab);
  }
  throw new Error(`${limit} presses of Tab never reached ${wanted}`);
}

test("signing in with the keyboard alone: Tab to \"Войти\", Enter, the address, Enter, the code, Enter", async () => {
  const email = "keyboard@example.com";
  await tabTo("login");
  await host.page.keys(KEYS.enter);
  await waitFor(async () => (await focused()) === "authEmail", "the address field to take the focus");
  await host.page.keys(email + KEYS.enter);
  await waitFor(async () => (await focused()) === "authCode", "the code field to take the focus");
  await waitFor(() => host.page.execute("return !document.querySelector('#authVerify').disabled"), "the code request to be answered");
  const code = await waitFor(() => service.lastCode(email), "the mailed code");
  await host.page.keys(code + KEYS.enter);
  await waitFor(
    async () => (await host.page.execute("return document.querySelector('#tsActionStatusText').textContent")) === "Успешно ✅",
    "the sign-in to finish",
  );
  assert.equal(await host.page.execute("return document.querySelector('#tsModal').getAttribute('aria-hidden')"), "true");
  assert.equal(await host.page.execute("return localStorage.getItem('ts_token') !== null"), true);
  assert.equal(await focused(), "tsLogoutBtn");
});
