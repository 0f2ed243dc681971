// Puts a real transcript on screen through a foreground link run.
import type { Page } from "@playwright/test";
import { expect } from "../../fixtures";
import { statusLine, submit } from "../workflows/helpers";

export async function showTranscript(page: Page, link = "https://media.example/lesson"): Promise<string> {
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill(link);
  await submit(page);
  await expect(statusLine(page)).toHaveText(/^Готово/);
  const transcript = await page.locator("#tsText").inputValue();
  expect(transcript.trim()).not.toBe("");
  return transcript;
}

export { statusLine };
