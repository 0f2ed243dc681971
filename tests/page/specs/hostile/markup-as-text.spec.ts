// Markup and script from every outside source the page shows — the service's answers, stored
// history, reviews, picked file names — must come out as the literal characters and never run.
import type { Locator, Page } from "@playwright/test";
import type { DevService } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { addReviewsSection, seedReviews } from "../peripheral/reviews-page";
import { chooseFile, chooseFileMode, silentWav, statusLine, submit } from "../workflows/helpers";

const PAYLOADS = [
  '<img src=x onerror="window.__pwned=1">',
  "<script>window.__pwned=1</script>",
  '"><svg onload=window.__pwned=1>',
  "javascript:window.__pwned=1",
  "<iframe srcdoc=\"<script>parent.__pwned=1</script>\"></iframe>",
];

interface Context {
  page: Page;
  devservice: DevService;
  openPage: (options?: { token?: string }) => Promise<Page>;
}

interface Place {
  name: string;
  /** Called once before the payloads: opens the page in the state this place needs. */
  open(context: Context): Promise<void>;
  /** Puts one payload on screen and answers the elements whose text must carry it. */
  show(context: Context, payload: string): Promise<Locator[]>;
}

const historyEntry = (payload: string, id: string) => ({
  id,
  email: "guest",
  title: payload,
  text: payload,
  summary: payload,
  media_url: "",
  date: "2026-03-05T10:00:00.000Z",
});

async function openHistoryRow(page: Page, payload: string): Promise<Locator[]> {
  await page.reload();
  await page.locator('.ts__tab[data-tab="history"]').click();
  const row = page.locator("#tsHistoryList .ts__item");
  await expect(row).toHaveCount(1);
  const title = row.locator(".ts__item-title");
  await expect(title).toHaveText(payload);
  await row.click();
  return [title, page.locator("#tsText"), page.locator("#tsSummary")];
}

const PLACES: Place[] = [
  {
    name: "transcript and summary of a finished run",
    async open({ page, openPage }) {
      await openPage();
      await page.locator('.ts__toggleBtn[data-mode="link"]').click();
    },
    async show({ page, devservice }, payload) {
      const answer = { transcript_id: "tr-hostile", text: payload, summary: payload, summary_pending: false, media_url: payload, email_error: "" };
      await devservice.fault({ method: "POST", path: "/api/transcribe/link", status: 200, body: JSON.stringify(answer), count: 1 });
      await page.locator("#tsLink").fill("https://media.example/hostile");
      await submit(page);
      await expect(statusLine(page)).toHaveText("Готово ✅");
      return [page.locator("#tsText"), page.locator("#tsSummary")];
    },
  },
  {
    name: "the service's history list and entry",
    async open({ devservice, openPage }) {
      const user = await devservice.signIn("hostile@quillo.test");
      await openPage({ token: user.token });
    },
    async show({ page, devservice }, payload) {
      await devservice.clearFaults();
      await devservice.fault({ method: "GET", path: "/api/history", status: 200, body: JSON.stringify({ items: [historyEntry(payload, "tr-1")] }) });
      return openHistoryRow(page, payload);
    },
  },
  {
    name: "the local history list and entry",
    async open({ openPage }) {
      await openPage();
    },
    async show({ page }, payload) {
      await page.evaluate((entry) => localStorage.setItem("ts_history", JSON.stringify([entry])), historyEntry(payload, "local-1"));
      return openHistoryRow(page, payload);
    },
  },
  {
    name: "review texts and author names",
    async open({ page, devservice, openPage }) {
      await addReviewsSection(page, devservice);
      await openPage();
    },
    async show({ page, devservice }, payload) {
      const writer = await devservice.signIn("writer@quillo.test");
      await seedReviews(devservice, writer.token, [{ rating: 4, text: payload, author_name: payload }]);
      await page.reload();
      const newest = page.locator("#tsReviewsList .ts__review-card").first();
      await expect(newest.locator(".ts__review-text")).toHaveText(payload);
      return [newest.locator(".ts__review-text"), newest.locator(".ts__review-author")];
    },
  },
  {
    name: "a picked file's name, and the transcript the service derives from it",
    async open({ page, openPage }) {
      await openPage();
      await chooseFileMode(page);
    },
    async show({ page }, payload) {
      await chooseFile(page, { name: `${payload}.wav`, mimeType: "audio/wav", buffer: silentWav(1) });
      const name = page.locator("#tsFileName");
      await expect(name).toHaveText(`${payload}.wav`);
      await submit(page);
      await expect(statusLine(page)).toHaveText("Готово ✅");
      return [name, page.locator("#tsText"), page.locator("#tsSummary")];
    },
  },
  {
    name: "the service's error message on the status line",
    async open({ page, openPage }) {
      await openPage();
      await page.locator('.ts__toggleBtn[data-mode="link"]').click();
    },
    async show({ page, devservice }, payload) {
      await devservice.fault({ method: "POST", path: "/api/transcribe/link", status: 500, detail: payload, count: 1 });
      await page.locator("#tsLink").fill("https://media.example/failing");
      await submit(page);
      await expect(statusLine(page)).toHaveText(`Ошибка: ${payload}`);
      return [statusLine(page)];
    },
  },
  {
    name: "a background job's failure on the status line",
    async open({ page, devservice, openPage }) {
      const user = await devservice.signIn("background@quillo.test");
      await devservice.configure({ job_delay_ms: 0 });
      await openPage({ token: user.token });
      await page.locator('.ts__toggleBtn[data-mode="link"]').click();
    },
    async show({ page, devservice }, payload) {
      await devservice.configure({ job_failure: payload });
      await page.locator("#tsLink").fill("https://media.example/background");
      await submit(page, "background");
      await expect(statusLine(page)).toHaveText(`Фоновая транскрибация завершилась с ошибкой: ${payload}`, { timeout: 15_000 });
      return [statusLine(page)];
    },
  },
];

/** A textarea's text is its value; every other element's is its text content. */
const shownText = (holder: Locator) =>
  holder.evaluate((element) => (element instanceof HTMLTextAreaElement ? element.value : element.textContent ?? ""));

/** Anything a payload would leave behind had it been parsed as markup rather than shown as text. */
async function markupTraces(page: Page) {
  return page.evaluate(() => ({
    pwned: (window as { __pwned?: unknown }).__pwned ?? null,
    handlers: document.querySelectorAll("[onerror], [onload]").length,
    scripts: [...document.scripts].filter((script) => script.textContent?.includes("__pwned")).length,
    frames: document.querySelectorAll("iframe[srcdoc]").length,
    scriptLinks: [...document.querySelectorAll<HTMLElement>("[href], [src]")].filter((element) =>
      /^\s*javascript:/i.test(element.getAttribute("href") ?? element.getAttribute("src") ?? ""),
    ).length,
  }));
}

for (const place of PLACES) {
  test(`markup shows as text: ${place.name}`, async ({ page, openPage, devservice }) => {
    // One flow per payload: a loaded two-core machine needs minutes for all of them.
    test.setTimeout(300_000);
    const context = { page, devservice, openPage };
    await place.open(context);
    for (const payload of PAYLOADS) {
      const holders = await place.show(context, payload);
      for (const holder of holders) expect(await shownText(holder), `${place.name}: ${payload}`).toContain(payload);
      // Handlers of failed images fire asynchronously: give them their chance before looking.
      await page.waitForTimeout(100);
      expect(await markupTraces(page), `${place.name}: ${payload}`).toEqual({ pwned: null, handlers: 0, scripts: 0, frames: 0, scriptLinks: 0 });
    }
  });
}
