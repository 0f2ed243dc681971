import { expect, test } from "../../fixtures";
import { I18N } from "../../dictionaries";

const checkedKeys = ["h1", "hero_eyebrow", "tab_work", "mode_record", "label_summary", "btn_login", "drop_text", "record_step_1", "btn_ok", "footer_privacy"] as const;

test("the language buttons rewrite every dictionary text but never the lang attribute", async ({ openPage }) => {
  const page = await openPage();
  for (const lang of ["en", "kk", "ru"] as const) {
    await page.locator(`.ts__langbtn[data-lang="${lang}"]`).click();
    await expect(page.locator('.ts__langbtn[aria-pressed="true"]')).toHaveAttribute("data-lang", lang);
    await expect(page.locator('.ts__langbtn[aria-pressed="false"]')).toHaveCount(2);
    for (const key of checkedKeys) {
      await expect(page.locator(`[data-i18n="${key}"]`).first(), `${lang} ${key}`).toHaveText(I18N[lang][key]);
    }
    await expect(page.locator("#tsStartBtn")).toHaveText(I18N[lang].btn_start);
    await expect(page.locator("#tsAssistantClose")).toHaveAttribute("aria-label", I18N[lang].assistant_dismiss);
    await expect(page.locator("html")).toHaveAttribute("lang", "ru");
  }
});

test("texts that are never translated keep their markup values in English and Kazakh", async ({ openPage }) => {
  const page = await openPage();
  for (const lang of ["en", "kk"]) {
    await page.locator(`.ts__langbtn[data-lang="${lang}"]`).click();
    await expect(page.locator("#tsModalTitle")).toHaveText("Авторизация");
    await expect(page.locator(".ts__download-label")).toHaveText("Скачать:");
    await expect(page.locator("#tsLink")).toHaveAttribute("placeholder", "https://...");
    await expect(page.locator("#authCode")).toHaveAttribute("placeholder", "000000");
    await expect(page.locator(".ts__wa-float")).toHaveAttribute("aria-label", "Написать в WhatsApp");
    await expect(page.locator(".ts__langbtn")).toHaveText(["EN", "RU", "KZ"]);
    await expect(page).toHaveTitle("Quillo — Транскрибация аудио и видео в текст онлайн");
  }
});

test("the sample result keeps its line breaks on screen", async ({ openPage }) => {
  const page = await openPage();
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  const sample = page.locator('[data-i18n="demo_summary_text"]');
  await expect(sample).toHaveText(I18N.en.demo_summary_text);
  const lines = await sample.evaluate((element) => (element as HTMLElement).innerText.split("\n").length);
  expect(lines).toBe(3);
});

test("the page starts with Russian alone and fetches a language's texts once, when it is first chosen", async ({ page, openPage }) => {
  const fetched: string[] = [];
  page.on("request", (request) => {
    const path = new URL(request.url()).pathname;
    if (path.startsWith("/i18n/")) fetched.push(path);
  });
  await openPage();
  await expect(page.locator(".ts__title")).toHaveText(I18N.ru.h1);
  expect(fetched).toEqual([]);
  for (const lang of ["en", "ru", "en", "kk"] as const) {
    await page.locator(`.ts__langbtn[data-lang="${lang}"]`).click();
    await expect(page.locator(".ts__title")).toHaveText(I18N[lang].h1);
  }
  expect(fetched).toEqual(["/i18n/en.json", "/i18n/kk.json"]);
});

test("texts that fail to arrive leave the language as it was and say so; the next try switches", async ({ page, openPage }) => {
  await page.route("**/i18n/en.json", (route) => route.abort("internetdisconnected"));
  await openPage();
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await expect(page.locator("#tsActionStatusText")).toHaveText(I18N.ru.err_language_unavailable);
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "error");
  await expect(page.locator('.ts__langbtn[aria-pressed="true"]')).toHaveAttribute("data-lang", "ru");
  await expect(page.locator(".ts__title")).toHaveText(I18N.ru.h1);

  await page.unroute("**/i18n/en.json");
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await expect(page.locator(".ts__title")).toHaveText(I18N.en.h1);
  await expect(page.locator('.ts__langbtn[aria-pressed="true"]')).toHaveAttribute("data-lang", "en");
});

test("the language chosen last wins over texts that arrive late", async ({ page, openPage }) => {
  let release: () => void = () => undefined;
  const held = new Promise<void>((resolve) => (release = resolve));
  let requested: () => void = () => undefined;
  const englishAsked = new Promise<void>((resolve) => (requested = resolve));
  await page.route("**/i18n/en.json", async (route) => {
    requested();
    await held;
    await route.continue();
  });
  await openPage();
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await englishAsked;
  await page.locator('.ts__langbtn[data-lang="kk"]').click();
  await expect(page.locator(".ts__title")).toHaveText(I18N.kk.h1);

  const englishRead = page.waitForEvent("requestfinished", (request) => request.url().endsWith("/i18n/en.json"));
  release();
  await englishRead;
  // The body has been read; the page handles it before a task queued after it.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  await expect(page.locator(".ts__title")).toHaveText(I18N.kk.h1);
  await expect(page.locator('.ts__langbtn[aria-pressed="true"]')).toHaveAttribute("data-lang", "kk");
});
