import { expect, test } from "../../fixtures";
import { I18N } from "../../../../page/src/core/texts";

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
