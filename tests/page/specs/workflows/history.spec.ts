import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { statusLine, submit } from "./helpers";

function storedEntries(count: number) {
  return Array.from({ length: count }, (_, i) => ({
    id: `old-${i}`,
    email: "guest",
    title: `запись ${i}`,
    text: `текст ${i}`,
    summary: "",
    media_url: "",
    date: new Date(Date.UTC(2026, 0, 1) - i * 60_000).toISOString(),
  }));
}

test("the local store keeps the 200 newest entries, newest first", async ({ page, openPage }) => {
  await openPage({ localStorage: { ts_history: JSON.stringify(storedEntries(200)) } });
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/standup");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("ts_history") ?? "[]"));
  expect(stored.length).toBe(200);
  expect(stored[0]).toMatchObject({ email: "guest", title: "[00:00] Иван: Расшифровка" });
  expect(stored[0].id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  expect(stored[0].date).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  expect(stored[1].id).toBe("old-0");
  expect(stored[199].id).toBe("old-198");
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(200);
});

test("entries are drawn as text and open into the result view", async ({ page, openPage }) => {
  const entry = {
    id: "local-1",
    email: "guest",
    title: '<img src=x onerror="window.__owned=1">',
    text: "Привет всем. Иван: начнём. Анна: да",
    summary: "Краткий итог",
    media_url: "javascript:window.__owned=2",
    date: "2026-03-05T10:00:00.000Z",
  };
  await openPage({ localStorage: { ts_history: JSON.stringify([entry]) } });
  await page.locator('.ts__tab[data-tab="history"]').click();
  const row = page.locator("#tsHistoryList .ts__item");
  await expect(row.locator(".ts__item-title")).toHaveText(entry.title);
  await expect(page.locator("#tsHistoryList img")).toHaveCount(0);
  await expect(page.locator("#tsHistoryEmpty")).toBeHidden();
  await row.click();
  await expect(page.locator('.ts__panel[data-panel="work"]')).toHaveAttribute("aria-hidden", "false");
  await expect(page.locator("#tsText")).toHaveValue("Привет всем.\n\nИван: начнём.\n\nАнна: да");
  await expect(page.locator("#tsSummary")).toHaveText("Краткий итог");
  await expect(page.locator("#tsResendBtn")).toBeDisabled();
  // A stored address that is not a web address never becomes a link.
  await expect(page.locator("#tsMediaLink")).toBeHidden();
  expect(await page.evaluate(() => (window as { __owned?: number }).__owned)).toBeUndefined();
});

test("a signed-in user sees the service's list; a failed request shows it empty", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("lea@quillo.test");
  const seeded = JSON.stringify(storedEntries(3));
  await openPage({ token: user.token, localStorage: { ts_history: seeded } });
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/review");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  // Nothing is added locally for a signed-in user, and the local entries stay hidden.
  expect(await page.evaluate(() => localStorage.getItem("ts_history"))).toBe(seeded);
  await page.locator('.ts__tab[data-tab="history"]').click();
  const rows = page.locator("#tsHistoryList .ts__item");
  await expect(rows).toHaveCount(1);
  await rows.first().click();
  await expect(page.locator("#tsText")).toHaveValue(/review/);
  await expect(page.locator("#tsResendBtn")).toBeEnabled();

  await devservice.fault({ path: "/api/history", method: "GET", status: 500 });
  await page.reload();
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryEmpty")).toBeVisible();
  await expect(page.locator("#tsHistoryEmpty")).toHaveText("Пока пусто");
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(0);
});

test("resend needs a choice and a saved transcript, then reports the service's answer", async ({ page, openPage, devservice }) => {
  await openPage();
  await page.locator("#tsResendBtn").evaluate((button: HTMLButtonElement) => {
    button.disabled = false;
    button.click();
  });
  await expect(statusLine(page)).toHaveText("Выберите, что отправлять: результат, запись или оба варианта.");
  await page.locator("#tsSendEmail").check();
  await page.locator("#tsResendBtn").evaluate((button: HTMLButtonElement) => button.click());
  await expect(statusLine(page)).toHaveText(
    "Сначала откройте сохранённую транскрипцию из истории или завершите новую обработку.",
  );

  const user = await devservice.signIn("max@quillo.test");
  await page.evaluate((token) => localStorage.setItem("ts_token", token), user.token);
  await page.reload();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/talk");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await page.locator("#tsSendAudio").check();
  await page.locator("#tsResendBtn").click();
  // A link transcription has no stored recording: the e-mail goes out without its link.
  await expect(statusLine(page)).toHaveText(/^Письмо отправлено, но без ссылки на запись: .+/);
  await page.locator("#tsSendAudio").uncheck();
  await page.locator("#tsSendEmail").check();
  await page.locator("#tsResendBtn").click();
  await expect(statusLine(page)).toHaveText("Письмо отправлено ✅");
});

test("entries that are not objects, in the local store or the service's list, are skipped and start-up completes", async ({ page, openPage, devservice }) => {
  const [valid] = storedEntries(1);
  await openPage({ localStorage: { ts_history: JSON.stringify([null, 7, "text", [valid], valid]) } });
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(1);
  await page.locator('.ts__tab[data-tab="work"]').click();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/after-junk");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(2);

  const user = await devservice.signIn("junk@quillo.test");
  await devservice.fault({ method: "GET", path: "/api/history", status: 200, body: JSON.stringify({ items: [null, 3, { ...valid, id: "tr_1" }] }) });
  await page.evaluate((token) => localStorage.setItem("ts_token", token), user.token);
  await page.reload();
  await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(1);
  const reports = (await devservice.events("frontend_error")).map((event) => (event.report as { title: string }).title);
  expect(reports).not.toContain("Unhandled promise rejection");
});

/** Fills the origin's local storage up to its quota, leaving about `room` characters free. */
async function fillStorage(page: Page, room: number): Promise<void> {
  await page.evaluate((free) => {
    localStorage.setItem("reserve", "r".repeat(free));
    const big = "x".repeat(8 * 1024 * 1024);
    let key = 0;
    // Halving pieces fill the quota in a few dozen writes, whatever its size.
    for (let size = big.length; size >= 1; size = Math.floor(size / 2)) {
      for (;;) {
        try {
          localStorage.setItem(`filler${key}`, big.slice(0, size));
          key += 1;
        } catch {
          break;
        }
      }
    }
    localStorage.removeItem("reserve");
  }, room);
}

test("near the storage quota a finished run still ends well: the oldest entries make room", async ({ page, openPage }) => {
  const entries = storedEntries(3).map((entry) => ({ ...entry, text: "слово ".repeat(2_000) }));
  await openPage({ localStorage: { ts_history: JSON.stringify(entries) } });
  // Room for what is stored, less than one more entry.
  await fillStorage(page, 200);
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/quota");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("ts_history") ?? "[]").map((entry: { id: string }) => entry.id));
  expect(stored.length).toBeGreaterThanOrEqual(1);
  expect(stored.length).toBeLessThan(4);
  expect(stored[0]).not.toMatch(/^old-/);
  expect(stored.slice(1)).toEqual(["old-0", "old-1", "old-2"].slice(0, stored.length - 1));
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(stored.length);
});

test("with hardly any room left a finished run still ends well: the newest entry alone is kept, shortened", async ({ page, openPage }) => {
  await openPage({ localStorage: { ts_history: JSON.stringify(storedEntries(2)) } });
  await fillStorage(page, 0);
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/full");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsText")).toHaveValue(/full/);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("ts_history") ?? "[]"));
  expect(stored).toHaveLength(1);
  expect(stored[0].title).toBe("[00:00] Иван: Расшифровка");
  expect(stored[0].text).toMatch(/…$/);
});
