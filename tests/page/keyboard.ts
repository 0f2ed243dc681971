// Driving the page with the keyboard alone: the Tab key walks to a control, as a user would.
import type { Page } from "@playwright/test";

/** Presses Tab until the focused element matches `selector`; fails after `limit` presses. */
export async function tabTo(page: Page, selector: string, limit = 60): Promise<void> {
  for (let press = 0; press < limit; press += 1) {
    if (await page.evaluate((wanted) => document.activeElement?.matches(wanted) ?? false, selector)) return;
    await page.keyboard.press("Tab");
  }
  throw new Error(`${limit} presses of Tab never reached ${selector}`);
}

/** The id (or, without one, the tag and classes) of the focused element. */
export function focused(page: Page): Promise<string> {
  return page.evaluate(() => {
    const active = document.activeElement;
    if (!active) return "";
    return active.id ? `#${active.id}` : `${active.tagName.toLowerCase()}.${[...active.classList].join(".")}`;
  });
}
