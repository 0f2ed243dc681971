import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { answerRead, heldRequest, watchAnswers } from "../../waits";
import { expect, test } from "../../fixtures";
import { pageDist, repoRoot } from "../../paths";

const settings = JSON.parse(readFileSync(join(repoRoot, "settings.json"), "utf8"));

test("a fresh start is in Russian, on the work tab, in record mode", async ({ openPage }) => {
  const page = await openPage();
  await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);

  await expect(page.locator("html")).toHaveAttribute("lang", "ru");
  await expect(page.locator("h1")).toHaveText("Расшифровка видео и аудио в текст с помощью AI за 2 минуты");
  await expect(page.locator('.ts__langbtn[aria-pressed="true"]')).toHaveText(["RU"]);
  await expect(page.locator('.ts__tab[aria-selected="true"]')).toHaveAttribute("data-tab", "work");
  await expect(page.locator('.ts__panel[data-panel="work"]')).toBeVisible();
  await expect(page.locator('.ts__panel[data-panel="history"]')).toBeHidden();
  await expect(page.locator("#tsRecordWrap")).toBeVisible();
  for (const hidden of ["#tsDrop", "#tsLinkWrap", "#tsFname"]) await expect(page.locator(hidden), hidden).toBeHidden();
  for (const mode of ["file", "link"]) {
    await expect(page.locator(`.ts__toggleBtn[data-mode="${mode}"]`)).toHaveClass(/ts__btn--ghost/);
  }
  await expect(page.locator("#tsStartBtn")).toHaveText("Транскрибировать");
  await expect(page.locator("#tsAssistantClose")).toHaveAttribute("aria-label", "Скрыть подсказку");
});

test("the document head and the contacts come from the fixed values and the settings", async ({ openPage }) => {
  const page = await openPage();
  const head = page.locator("head");
  await expect(head.locator("meta[charset]")).toHaveAttribute("charset", "utf-8");
  await expect(head.locator('meta[name="viewport"]')).toHaveAttribute("content", "width=device-width, initial-scale=1");
  const noCache: Array<[string, string]> = [
    ["Cache-Control", "no-cache, no-store, must-revalidate"],
    ["Pragma", "no-cache"],
    ["Expires", "0"],
  ];
  for (const [name, value] of noCache) {
    await expect(head.locator(`meta[http-equiv="${name}"]`)).toHaveAttribute("content", value);
  }
  await expect(head.locator('meta[name="theme-color"]')).toHaveAttribute("content", "#0f1115");
  await expect(head.locator('link[rel="icon"]')).toHaveAttribute("href", settings.pageIcon);

  const phoneLinks = page.locator(`a[href="${settings.supportPhoneHref}"]`);
  await expect(phoneLinks).toHaveText([settings.supportPhone, settings.supportPhone]);
  await expect(page.locator(".ts__footer a[href^='mailto:']")).toHaveAttribute("href", `mailto:${settings.supportEmail}`);
  const chat = page.locator(".ts__wa-float");
  await expect(chat).toHaveAttribute("href", settings.chatLink);
  await expect(chat).toHaveAttribute("target", "_blank");
  await expect(chat).toHaveAttribute("aria-label", "Написать в WhatsApp");
  await expect(page.locator("#authEmail")).toHaveAttribute("placeholder", settings.authEmailPlaceholder);
});

test("a reload after choosing English starts in Russian again", async ({ openPage }) => {
  const page = await openPage();
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await expect(page.locator('[data-tab="work"]')).toHaveText("Transcription");
  await page.reload();
  await expect(page.locator('[data-tab="work"]')).toHaveText("Транскрибация");
  await expect(page.locator('.ts__langbtn[data-lang="ru"]')).toHaveAttribute("aria-pressed", "true");
  await expect(page.locator('.ts__langbtn[data-lang="en"]')).toHaveAttribute("aria-pressed", "false");
});

test("without an AI panel the start-up completes and resizing moves nothing", async ({ page, openPage, devservice }) => {
  // A build without the AI panel: the same page with the panel's markup taken out.
  const built = readFileSync(join(pageDist, "index.html"), "utf8");
  const withoutPanel = built.replace(/<section id="tsAiPanel"[\s\S]*?<\/section>/, "");
  expect(withoutPanel).not.toContain('<section id="tsAiPanel"');
  await page.route(`${devservice.url}/`, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: withoutPanel }));
  const errors: string[] = [];
  await openPage();
  page.on("pageerror", (error) => errors.push(String(error)));
  await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);
  await page.setViewportSize({ width: 700, height: 800 });
  await page.setViewportSize({ width: 1200, height: 800 });
  await expect(page.locator("#tsAiMountDesktop")).toBeEmpty();
  await expect(page.locator("#tsAiMountMobile")).toBeEmpty();
  expect(errors).toEqual([]);
});

const EARLY_INPUTS = [
  {
    name: "a file chosen",
    act: async (page: Page) => {
      await page.locator('.ts__toggleBtn[data-mode="file"]').click();
      await page.setInputFiles("#tsFile", { name: "early.wav", mimeType: "audio/wav", buffer: Buffer.alloc(64, 1) });
    },
    mode: "file",
    check: (page: Page) => expect(page.locator("#tsFileName")).toHaveText("early.wav"),
  },
  {
    name: "a link typed",
    act: async (page: Page) => {
      await page.locator('.ts__toggleBtn[data-mode="link"]').click();
      await page.locator("#tsLink").fill("https://media.example/early");
    },
    mode: "link",
    check: (page: Page) => expect(page.locator("#tsLink")).toBeVisible(),
  },
];

for (const { name, act, mode, check } of EARLY_INPUTS) {
  test(`${name} while the start-up still waits for the service is kept`, async ({ page, openPage, devservice }) => {
    const user = await devservice.signIn("early@quillo.test");
    await watchAnswers(page);
    const held = await devservice.fault({ method: "GET", path: "/api/me", hold: true, count: 1 });
    await openPage({ token: user.token });
    await heldRequest(devservice, "/api/me");
    // Before the start-up has finished, the page already shows record mode.
    await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);
    await expect(page.locator("#tsRecordWrap")).toBeVisible();
    await expect(page.locator("#tsDrop")).toBeHidden();
    await act(page);

    await devservice.release(held);
    // The start-up goes on to the history, then to the mode.
    await answerRead(page, "/api/history");
    await expect(page.locator(`.ts__toggleBtn[data-mode="${mode}"]`)).toHaveClass(/ts__btn--primary/);
    await check(page);
  });
}
