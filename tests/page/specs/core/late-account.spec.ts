// Answers about an account that come after the user moved on, and answers of the wrong shape.
import type { Page } from "@playwright/test";
import { answerRead, heldRequest, watchAnswers } from "../../waits";
import { expect, test } from "../../fixtures";
import { requestCode, signInThroughDialog } from "../../sign-in-dialog";

const statusLine = (page: Page) => page.locator("#tsActionStatusText");

/** After sign-out, e-mail delivery must ask for sign-in again and send nothing. */
async function expectSignedOutDelivery(page: Page): Promise<void> {
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/after-sign-out");
  await page.locator("#tsSendEmail").check();
  await page.locator("#tsStartBtn").click();
  await page.locator("#tsBackgroundSecondary").click();
  await expect(statusLine(page)).toHaveText("Чтобы отправить результат на почту, сначала войдите в аккаунт.");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
}

for (const afterSignIn of [false, true]) {
  const read = afterSignIn ? "the re-read after sign-in" : "the start-up read";
  test(`a sign-out while ${read} of the account is pending stays a sign-out`, async ({ page, openPage, devservice }) => {
    const email = "late.me@quillo.test";
    const user = await devservice.signIn(email);
    await watchAnswers(page);
    const held = await devservice.fault({ method: "GET", path: "/api/me", hold: true, count: 1 });
    if (afterSignIn) {
      // Without a stored token the start-up asks nothing; the held read is the one after sign-in.
      await openPage();
      await signInThroughDialog(page, devservice, email);
    } else {
      await openPage({ token: user.token });
    }
    await heldRequest(devservice, "/api/me");
    await page.locator("#tsLogoutBtn").click();
    await expect(statusLine(page)).toHaveText("Вы вышли");

    await devservice.release(held);
    await answerRead(page, "/api/me");
    await expect(page.locator('[data-auth-open="login"]')).toBeVisible();
    await expectSignedOutDelivery(page);
    expect(await devservice.requests("/api/transcribe/link")).toEqual([]);
  });
}

const MALFORMED = [
  { name: "a verification answer without a token", path: "/api/auth/verify", body: '{"is_new_user":false,"user":{"email":"odd@quillo.test"}}' },
  { name: "a verification answer whose token is not a text", path: "/api/auth/verify", body: '{"token":12345}' },
  { name: "a code request answered without a session", path: "/api/auth/start", body: '{"ok":true}' },
];

for (const { name, path, body } of MALFORMED) {
  test(`${name} is a failure with a clear message, and nothing of it is stored`, async ({ page, openPage, devservice }) => {
    await openPage();
    const verifying = path === "/api/auth/verify";
    if (verifying) {
      await requestCode(page, "odd@quillo.test");
      await expect(page.locator("#authVerify")).toBeEnabled();
      await page.locator("#authCode").fill(await devservice.lastCode("odd@quillo.test"));
    }
    await devservice.fault({ method: "POST", path, status: 200, body, count: 1 });
    if (verifying) await page.locator("#authVerify").click();
    else await requestCode(page, "odd@quillo.test");

    const error = verifying ? "Сервис не подтвердил вход. Попробуйте ещё раз." : "Не удалось отправить код. Попробуйте ещё раз.";
    await expect(page.locator("#tsAuthError")).toHaveText(error);
    await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
    expect(await page.evaluate(() => [localStorage.getItem("ts_token"), localStorage.getItem("ts_session") === "undefined"])).toEqual([null, false]);
    await expect(statusLine(page)).not.toHaveText("Успешно ✅");
    await expect(page.locator('[data-auth-open="login"]')).toBeVisible();
    await expect
      .poll(async () => (await devservice.events("frontend_error")).map((event) => (event.report as { route: string; message: string; status_code: number })))
      .toContainEqual(expect.objectContaining({ route: path, status_code: 200, message: expect.stringMatching(/^Malformed service answer/) }));
  });
}

test("a language switch while the code is checked keeps the checking hint and the confirm button disabled", async ({ page, openPage, devservice }) => {
  await openPage();
  await requestCode(page, "polyglot@quillo.test");
  await expect(page.locator("#authVerify")).toBeEnabled();
  await page.locator("#authCode").fill(await devservice.lastCode("polyglot@quillo.test"));
  const held = await devservice.fault({ method: "POST", path: "/api/auth/verify", hold: true, count: 1 });
  await page.locator("#authVerify").click();
  await heldRequest(devservice, "/api/auth/verify");
  await expect(page.locator("#tsAuthHint")).toHaveText("Проверяем код и входим...");

  // The header's language buttons sit behind the dialog's backdrop.
  await page.locator('.ts__langbtn[data-lang="en"]').dispatchEvent("click");
  await expect(page.locator("#tsAuthHint")).toHaveText("Checking the code and signing you in...");
  await expect(page.locator("#authVerify")).toBeDisabled();

  await devservice.release(held);
  await expect(statusLine(page)).toHaveText("Success ✅");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "true");
});
