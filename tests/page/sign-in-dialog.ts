// The sign-in dialog's steps as a user takes them from the header, with the code the stand-in mailed.
import type { Page } from "@playwright/test";
import type { DevService } from "./devservice-process";
import { expect } from "./fixtures";

/** Opens the dialog from the header's login (or sign-up) button and asks for a code for `typed`. */
export async function requestCode(page: Page, typed: string, intent: "login" | "signup" = "login"): Promise<void> {
  await page.locator(`[data-auth-open="${intent}"]`).click();
  await page.locator("#authEmail").fill(typed);
  await page.locator("#authSend").click();
}

/** Signs in through the dialog and waits for the status line to report it. */
export async function signInThroughDialog(page: Page, devservice: DevService, email: string, intent: "login" | "signup" = "login"): Promise<void> {
  await requestCode(page, email, intent);
  await expect(page.locator("#authVerify")).toBeEnabled();
  await page.locator("#authCode").fill(await devservice.lastCode(email));
  await page.locator("#authVerify").click();
  await expect(page.locator("#tsActionStatusText")).toHaveText("Успешно ✅");
}
