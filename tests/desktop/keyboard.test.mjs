import assert from "node:assert/strict";
import { test } from "node:test";
import { useServedHost } from "./support/served-host.mjs";
import { waitFor } from "./support/wait.mjs";
import { KEYS } from "./support/webdriver.mjs";

const rig = useServedHost();

const focused = () => rig.host.page.execute("const a = document.activeElement; return a ? a.id || a.getAttribute('data-auth-open') || a.tagName : null");

async function tabTo(wanted, limit = 60) {
  for (let press = 0; press < limit; press += 1) {
    if ((await focused()) === wanted) return;
    await rig.host.page.keys(KEYS.tab);
  }
  throw new Error(`${limit} presses of Tab never reached ${wanted}`);
}

test("signing in with the keyboard alone: Tab to \"Войти\", Enter, the address, Enter, the code, Enter", async () => {
  const email = "keyboard@example.com";
  await tabTo("login");
  await rig.host.page.keys(KEYS.enter);
  await waitFor(async () => (await focused()) === "authEmail", "the address field to take the focus");
  await rig.host.page.keys(email + KEYS.enter);
  await waitFor(async () => (await focused()) === "authCode", "the code field to take the focus");
  await waitFor(() => rig.host.page.execute("return !document.querySelector('#authVerify').disabled"), "the code request to be answered");
  const code = await waitFor(() => rig.service.lastCode(email), "the mailed code");
  await rig.host.page.keys(code + KEYS.enter);
  await waitFor(
    async () => (await rig.host.page.execute("return document.querySelector('#tsActionStatusText').textContent")) === "Успешно ✅",
    "the sign-in to finish",
  );
  assert.equal(await rig.host.page.execute("return document.querySelector('#tsModal').getAttribute('aria-hidden')"), "true");
  assert.equal(await rig.host.page.execute("return localStorage.getItem('ts_token') !== null"), true);
  assert.equal(await focused(), "tsLogoutBtn");
});
