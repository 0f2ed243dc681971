// The accessibility checker (axe-core) over the page as it stands, and the page's languages.
import AxeBuilder from "@axe-core/playwright";
import { expect, type Page } from "@playwright/test";

export const LANGUAGES = ["ru", "en", "kk"] as const;
export type Language = (typeof LANGUAGES)[number];

/** Switches the page's language with its own button, and waits for its texts to be shown. */
export async function chooseLanguage(page: Page, lang: Language): Promise<void> {
  const button = page.locator(`.ts__langbtn[data-lang="${lang}"]`);
  await button.click();
  await expect(button).toHaveAttribute("aria-pressed", "true");
}

/**
 * The serious and critical findings, one line each: the rule, then the elements it names. The page
 * has no frames, so axe runs inside it in one pass instead of finishing in an extra blank tab.
 */
export async function seriousViolations(page: Page): Promise<string[]> {
  const results = await new AxeBuilder({ page }).setLegacyMode().analyze();
  return results.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
}
