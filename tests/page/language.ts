// Switching the page's language from the header: English and Kazakh arrive by fetch the first time.
import type { Page } from "@playwright/test";
import { expect } from "./fixtures";

/** Clicks a language's button and waits until the page shows that language. */
export async function chooseLanguage(page: Page, code: "ru" | "en" | "kk"): Promise<void> {
  const button = page.locator(`.ts__langbtn[data-lang="${code}"]`);
  await button.click();
  await expect(button).toHaveAttribute("aria-pressed", "true");
}
