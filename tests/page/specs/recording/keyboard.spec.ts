// The recorder by keyboard alone, and the accessibility checker over a running recording.
import { expect, test } from "../../fixtures";
import { LANGUAGES, chooseLanguage, seriousViolations } from "../../accessibility";
import { focused, tabTo } from "../../keyboard";
import { recordFor, recordStatus } from "./helpers";

// A recording next to the checker reading the whole page, on a machine shared with other builds.
test.describe.configure({ timeout: 120_000 });

test("a recording starts and stops from the keyboard, and its state is read out without the clock", async ({ page, openPage }) => {
  await openPage();
  await tabTo(page, "#tsRecordStart");
  await page.keyboard.press("Enter");
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...", { timeout: 20_000 });
  await expect(page.locator("#tsRecordStatusLive")).toHaveText(/^Идёт запись встречи\.\.\./);
  await recordFor(page);
  // The live copy keeps the first reading while the clock ticks on.
  const spoken = await page.locator("#tsRecordStatusLive").textContent();
  await expect(recordStatus(page)).not.toHaveText(spoken ?? "");
  await expect(page.locator("#tsRecordStatusLive")).toHaveText(spoken ?? "");
  await tabTo(page, "#tsRecordStop", 5);
  await page.keyboard.press("Enter");
  await expect(recordStatus(page)).toContainText("Запись готова.", { timeout: 15_000 });
  await expect(page.locator("#tsRecordStatusLive")).toContainText("Запись готова.");
  await tabTo(page, "#tsStartBtn");
  expect(await focused(page)).toBe("#tsStartBtn");
});

for (const lang of LANGUAGES) {
  test(`${lang}: a running recording has no serious or critical findings`, async ({ page, openPage }) => {
    await page.emulateMedia({ reducedMotion: "reduce" });
    await openPage();
    await chooseLanguage(page, lang);
    await page.locator("#tsRecordStart").click();
    await expect(page.locator("#tsRecordStop")).toBeEnabled({ timeout: 20_000 });
    expect(await seriousViolations(page)).toEqual([]);
  });
}
