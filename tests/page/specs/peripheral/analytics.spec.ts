import type { Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { DevService } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { repoRoot } from "../../paths";
import { signInThroughDialog } from "../../sign-in-dialog";
import { chooseFile, chooseFileMode, silentWav, statusLine, submit } from "../workflows/helpers";

const IDS = { webCounterId: "44556677", siteTagId: "G-QUILLOTEST", tagManagerId: "GTM-QTEST1", pixelId: "1122334455" };
const OUR_EVENTS = ["auth_success", "transcription_attempt", "transcription_success", "transcription_error"];
const wav = { name: "tone.wav", mimeType: "audio/wav", buffer: silentWav(2) };

let taggedPage: string | undefined;

/** The page built as a deployment with all four ids would build it. */
function buildTaggedPage(): string {
  if (taggedPage) return taggedPage;
  const dir = mkdtempSync(join(tmpdir(), "quillo-tagged-"));
  const settings = { ...JSON.parse(readFileSync(join(repoRoot, "settings.json"), "utf8")), analytics: IDS };
  writeFileSync(join(dir, "settings.json"), JSON.stringify(settings));
  execFileSync(process.execPath, [join(repoRoot, "page", "build.mjs"), "--settings", join(dir, "settings.json"), "--out", join(dir, "index.html")]);
  taggedPage = readFileSync(join(dir, "index.html"), "utf8");
  return taggedPage;
}

/** Serves the tagged page and blocks every request that leaves the stand-in's origin. */
async function openTaggedPage(page: Page, devservice: DevService, open: () => Promise<Page>): Promise<string[]> {
  const html = buildTaggedPage();
  const blocked: string[] = [];
  await page.route(
    (url) => url.origin !== devservice.url,
    (route) => {
      blocked.push(route.request().url());
      return route.abort("blockedbyclient");
    },
  );
  await page.route(`${devservice.url}/`, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: html }));
  await open();
  return blocked;
}

const pageEvents = (page: Page) =>
  page.evaluate((names) => {
    const layer = (window as unknown as { dataLayer?: unknown[] }).dataLayer ?? [];
    return layer.filter((entry) => names.includes((entry as { event?: string })?.event ?? "")).map((entry) => ({ ...(entry as object) }));
  }, OUR_EVENTS);

const pixelCalls = (page: Page) =>
  page.evaluate(() => {
    const fbq = (window as unknown as { fbq?: { queue: ArrayLike<unknown>[] } }).fbq;
    return fbq ? fbq.queue.map((args) => Array.from(args)) : null;
  });

test("with the default settings the page loads no tag and reaches no other origin; events still land in the data layer", async ({ page, openPage, devservice }) => {
  const elsewhere: string[] = [];
  page.on("request", (request) => {
    if (new URL(request.url()).origin !== devservice.url) elsewhere.push(request.url());
  });
  await openPage();
  await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);
  await expect(page.locator("script[src], noscript, iframe")).toHaveCount(0);
  expect(await page.evaluate(() => ["ym", "gtag", "fbq", "dataLayer"].filter((name) => name in window))).toEqual([]);

  await signInThroughDialog(page, devservice, "fresh@quillo.test", "signup");
  expect(await pageEvents(page)).toEqual([{ event: "auth_success", auth_method: "email_otp", auth_intent: "sign_up", user_status: "new" }]);
  expect(elsewhere).toEqual([]);
});

test("every tag blocked: the queues keep their calls, sign-up sends Lead, and each run pushes its events", async ({ page, openPage, devservice }) => {
  await devservice.configure({ job_delay_ms: 300 });
  const blocked = await openTaggedPage(page, devservice, () => openPage());
  await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);
  await expect.poll(() => blocked.map((url) => new URL(url).host + new URL(url).pathname).sort()).toEqual(
    expect.arrayContaining(["connect.facebook.net/en_US/fbevents.js", "mc.yandex.ru/metrika/tag.js", "www.googletagmanager.com/gtag/js", "www.googletagmanager.com/gtm.js"]),
  );
  const queued = await page.evaluate(() => {
    const w = window as unknown as { ym: { a: ArrayLike<unknown>[] }; dataLayer: unknown[] };
    return {
      counter: w.ym.a.map((args) => Array.from(args).slice(0, 2)),
      layer: w.dataLayer.map((entry) => (typeof (entry as { length?: number }).length === "number" ? Array.from(entry as ArrayLike<unknown>)[0] : (entry as { event: string }).event)),
    };
  });
  expect(queued.counter).toEqual([[44556677, "init"]]);
  expect(queued.layer).toEqual(["js", "config", "gtm.js"]);
  expect(await pixelCalls(page)).toEqual([["init", IDS.pixelId], ["track", "PageView"]]);

  await signInThroughDialog(page, devservice, "lead@quillo.test", "signup");
  expect(await pixelCalls(page)).toEqual([["init", IDS.pixelId], ["track", "PageView"], ["track", "Lead"]]);

  await chooseFileMode(page);
  await chooseFile(page, wav);
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");

  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await devservice.fault({ path: "/api/transcribe/link", status: 500, detail: "L".repeat(300), count: 1 });
  await page.locator("#tsLink").fill("https://media.example/broken");
  await submit(page);
  await expect(statusLine(page)).toHaveText(`Ошибка: ${"L".repeat(300)}`);

  await chooseFileMode(page);
  await chooseFile(page, wav);
  await submit(page, "background");
  await expect(statusLine(page)).toHaveText(/^Фоновая транскрибация завершена/);

  await devservice.configure({ job_failure: "Source vanished" });
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/vanishing");
  await submit(page, "background");
  await expect(statusLine(page)).toHaveText(/Source vanished$/);

  expect(await pageEvents(page)).toEqual([
    { event: "auth_success", auth_method: "email_otp", auth_intent: "sign_up", user_status: "new" },
    { event: "transcription_attempt", transcription_mode: "file", background: false },
    { event: "transcription_success", transcription_mode: "file", background: false, send_email: false, send_audio: false, transcript_id_present: true },
    { event: "transcription_attempt", transcription_mode: "link", background: false },
    { event: "transcription_error", transcription_mode: "link", background: false, error_type: "api_error", error_message: "L".repeat(120) },
    { event: "transcription_attempt", transcription_mode: "file", background: true },
    { event: "transcription_success", transcription_mode: "file", background: true, send_email: true, send_audio: false, transcript_id_present: true },
    { event: "transcription_attempt", transcription_mode: "link", background: true },
    { event: "transcription_error", transcription_mode: "link", background: true, error_type: "background_failed", error_message: "Source vanished" },
  ]);
});

test("Lead only for a new user in the sign-up dialog; auth_success follows the service's answer alone", async ({ page, openPage, devservice }) => {
  await devservice.signIn("known@quillo.test");
  await openTaggedPage(page, devservice, () => openPage());
  await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);

  await signInThroughDialog(page, devservice, "brand-new@quillo.test", "login");
  await page.locator("#tsLogoutBtn").click();
  await signInThroughDialog(page, devservice, "known@quillo.test", "signup");

  expect(await pixelCalls(page)).toEqual([["init", IDS.pixelId], ["track", "PageView"]]);
  expect(await pageEvents(page)).toEqual([
    { event: "auth_success", auth_method: "email_otp", auth_intent: "sign_up", user_status: "new" },
    { event: "auth_success", auth_method: "email_otp", auth_intent: "login", user_status: "returning" },
  ]);
});

test("tracking that throws disturbs nothing: sign-up and a link run end as usual", async ({ page, openPage, devservice }) => {
  await page.addInitScript(() => {
    const broken = () => {
      throw new Error("tag broken");
    };
    Object.assign(window, { dataLayer: { push: broken }, fbq: broken });
  });
  const pageErrors: string[] = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  await openPage();
  await signInThroughDialog(page, devservice, "broken-tags@quillo.test", "signup");
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/tags-broken");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsText")).toHaveValue(/tags-broken/);
  expect(pageErrors).toEqual([]);
  expect(await devservice.events("frontend_error")).toEqual([]);
});
