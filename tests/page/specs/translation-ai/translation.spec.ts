import { expect, test } from "../../fixtures";
import { showTranscript, statusLine } from "./helpers";

const TARGETS = ["en", "ru", "kk", "uz", "tr", "de", "es", "fr", "pt", "uk", "ar", "zh"];

test("signed out, translating asks for sign-in; a blank transcript is refused; nothing is sent", async ({ page, openPage, devservice }) => {
  await openPage();
  await expect(page.locator("#tsTranslateBtn")).toBeHidden();
  await showTranscript(page);

  await page.locator("#tsTranslateBtn").click();
  await expect(statusLine(page)).toHaveText("Чтобы перевести текст, сначала войдите в аккаунт.");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
  await expect(page.locator("#tsTranslatePanel")).toHaveAttribute("aria-hidden", "true");
  await page.locator("#tsModalStepEmail [data-close]").click();

  // The user empties the transcript area: both buttons refuse before anything else.
  await page.locator("#tsText").fill("   ");
  await page.locator("#tsTranslateBtn").click();
  await expect(statusLine(page)).toHaveText("Сначала получите готовый транскрипт.");
  await page.locator("#tsTranslateApplyBtn").dispatchEvent("click");
  await expect(statusLine(page)).toHaveText("Сначала получите готовый транскрипт.");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "true");
  expect(await devservice.requests("/api/translate")).toEqual([]);
});

test("signed in: the panel toggles, lists the twelve languages, and the edited transcript goes out in English by default", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("tra@quillo.test");
  await openPage({ token: user.token });
  await showTranscript(page);
  await expect(page.locator("#tsTranslatedWrap")).toBeHidden();

  await page.locator("#tsTranslateBtn").click();
  await expect(page.locator("#tsTranslatePanel")).toBeVisible();
  await expect(page.locator("#tsTranslateLang option")).toHaveText(
    ["English", "Русский", "Kazakh", "Uzbek", "Turkish", "Deutsch", "Español", "Français", "Português", "Українська", "Arabic", "Chinese"],
  );
  expect(await page.locator("#tsTranslateLang option").evaluateAll((all) => all.map((o) => (o as HTMLOptionElement).value))).toEqual(TARGETS);
  await expect(page.locator("#tsTranslateLang")).toHaveValue("en");

  await page.locator("#tsText").fill("  Edited by hand.  ");
  await page.locator("#tsTranslateApplyBtn").click();
  await expect(statusLine(page)).toHaveText("Перевод готов ✅");
  await expect(page.locator("#tsTranslatedWrap")).toBeVisible();
  await expect(page.locator("#tsTranslatedText")).toHaveValue("[en] Edited by hand.");
  await expect(page.locator("#tsTranslateApplyBtn")).toBeEnabled();
  const [request] = await devservice.requests("/api/translate");
  expect(request).toMatchObject({ method: "POST", authorization: true, content_type: "application/json", status: 200 });

  await page.locator("#tsTranslateLang").selectOption("zh");
  await page.locator("#tsTranslateApplyBtn").click();
  await expect(page.locator("#tsTranslatedText")).toHaveValue("[zh] Edited by hand.");

  await page.locator("#tsTranslateBtn").click();
  await expect(page.locator("#tsTranslatePanel")).toBeHidden();
  // The translation outlives the closed panel and goes only with the cleared result.
  await expect(page.locator("#tsTranslatedWrap")).toBeVisible();
  await page.locator("#tsClearBtn").click();
  await expect(page.locator("#tsTranslatedWrap")).toBeHidden();
  await expect(page.locator("#tsTranslatedText")).toHaveValue("");
});

test("an empty translated text hides the block and still reports the translation done; a failure keeps what was shown", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("empty@quillo.test");
  await openPage({ token: user.token });
  await showTranscript(page);
  await page.locator("#tsTranslateBtn").click();
  await page.locator("#tsTranslateApplyBtn").click();
  await expect(page.locator("#tsTranslatedWrap")).toBeVisible();

  await devservice.fault({ path: "/api/translate", status: 200, body: '{"translated_text":"","target_language":"en"}', count: 1 });
  await page.locator("#tsTranslateApplyBtn").click();
  await expect(statusLine(page)).toHaveText("Перевод готов ✅");
  await expect(page.locator("#tsTranslatedWrap")).toBeHidden();

  await page.locator("#tsTranslateApplyBtn").click();
  await expect(page.locator("#tsTranslatedWrap")).toBeVisible();
  const shown = await page.locator("#tsTranslatedText").inputValue();
  const held = await devservice.fault({ path: "/api/translate", status: 502, detail: "Translator is down", hold: true, count: 1 });
  await page.locator("#tsTranslateApplyBtn").click();
  await expect(page.locator("#tsTranslateApplyBtn")).toBeDisabled();
  await expect(statusLine(page)).toHaveText("Переводим текст...");
  await devservice.release(held);
  await expect(statusLine(page)).toHaveText("Ошибка: Translator is down");
  await expect(page.locator("#tsTranslateApplyBtn")).toBeEnabled();
  await expect(page.locator("#tsTranslatedText")).toHaveValue(shown);
  await expect.poll(async () => (await devservice.events("frontend_error")).map((e) => e.report)).toEqual([
    expect.objectContaining({ title: "Translate request failed", message: "Translator is down", route: "/api/translate", status_code: 502 }),
  ]);
});
