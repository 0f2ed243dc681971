// Controls that show no text of their own are named in the page's current language.
import { expect, test } from "../../fixtures";
import { chooseLanguage } from "../../accessibility";

const NAMES = {
  ru: { "#tsLink": "Ссылка на видео или аудио", ".ts__toggle": "Способ загрузки", "#tsProgress": "Ход транскрибации", "#authCode": "Код из письма" },
  en: { "#tsLink": "Link to a video or audio", ".ts__toggle": "Input type", "#tsProgress": "Transcription progress", "#authCode": "Code from the email" },
  kk: { "#tsLink": "Видео немесе аудио сілтемесі", ".ts__toggle": "Жүктеу тәсілі", "#tsProgress": "Транскрипция барысы", "#authCode": "Хаттағы код" },
} as const;

test("accessible names follow the language switch", async ({ page, openPage }) => {
  await openPage();
  for (const lang of ["en", "kk", "ru"] as const) {
    await chooseLanguage(page, lang);
    for (const [selector, name] of Object.entries(NAMES[lang])) {
      await expect(page.locator(selector), `${lang} ${selector}`).toHaveAttribute("aria-label", name);
    }
    // Fields named by their visible heading change with it.
    await expect(page.locator("#tsText")).toHaveAccessibleName(lang === "en" ? "Transcript" : "Транскрипт");
  }
});
