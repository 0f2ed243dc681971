import type { DevService } from "../../devservice-process";
import { answerRead, holdPageClock, pageRequestsSeen, watchAnswers } from "../../waits";
import { expect, test } from "../../fixtures";
import { chooseLanguage } from "../../language";
import { requestCode, signInThroughDialog } from "../../sign-in-dialog";

const DANGER = "rgb(255, 107, 107)";

/** The last code the stand-in mailed to an address, with its sign-in session. */
async function lastCodeEntry(devservice: DevService, email: string): Promise<{ session_id: string; code: string }> {
  const answer = await fetch(`${devservice.url}/__control/auth-code?email=${encodeURIComponent(email)}`);
  return answer.json();
}

test("signing in: the code step shows at once, the address goes normalised, the header follows, sign-out undoes it", async ({ openPage, devservice }) => {
  const page = await openPage();
  // Held by the stand-in while the waiting dialog is checked, however slow the machine.
  const held = await devservice.fault({ path: "/api/auth/start", hold: true, count: 1 });
  await requestCode(page, "  New.User@Example.COM ");

  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
  await expect(page.locator("#tsModalStepCode")).toBeVisible();
  await expect(page.locator("#tsModalStepEmail")).toBeHidden();
  await expect(page.locator("#tsAuthHint")).toHaveText("Отправляем код. Окно можно не закрывать.");
  await expect(page.locator("#authVerify")).toBeDisabled();
  await expect(page.locator("#authCode")).toBeFocused();

  await devservice.release(held);
  await expect(page.locator("#tsAuthHint")).toHaveText("Введите код из письма.");
  await expect(page.locator("#authVerify")).toBeEnabled();
  await expect(page.locator("#tsAuthTimer")).toHaveText(/^Код действует ещё: 0[45]:\d\d$/);
  const { session_id: sessionId, code } = await lastCodeEntry(devservice, "new.user@example.com");
  expect(await page.evaluate(() => localStorage.getItem("ts_session"))).toBe(sessionId);

  await page.locator("#authCode").fill(` ${code} `);
  await page.locator("#authVerify").click();
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "true");
  await expect(page.locator("#tsActionStatusText")).toHaveText("Успешно ✅");
  await expect(page.locator("#tsEmail")).toHaveText("new.user@example.com");
  await expect(page.locator("#tsLogoutBtn")).toBeVisible();
  for (const intent of ["login", "signup"]) await expect(page.locator(`[data-auth-open="${intent}"]`)).toBeHidden();
  expect(await page.evaluate(() => [localStorage.getItem("ts_session"), Boolean(localStorage.getItem("ts_token"))])).toEqual([null, true]);
  // The snapshot is read again from the service after the provisional one.
  await expect.poll(async () => (await devservice.requests("/api/me")).filter((r) => r.authorization).length).toBe(1);

  await page.locator("#tsLogoutBtn").click();
  await expect(page.locator("#tsActionStatusText")).toHaveText("Вы вышли");
  await expect(page.locator("#tsLogoutBtn")).toBeHidden();
  await expect(page.locator("#tsEmail")).toBeHidden();
  await expect(page.locator('[data-auth-open="login"]')).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem("ts_token"))).toBeNull();
  await chooseLanguage(page, "kk");
  await page.locator("#tsLogoutBtn").dispatchEvent("click");
  await expect(page.locator("#tsActionStatusText")).toHaveText("Logged out");
});

test("the re-read after sign-in keeps the user signed in through an outage, and signs out a refused token", async ({ openPage, devservice }) => {
  const page = await openPage();
  const cases = [
    { fault: { status: 503 }, signedIn: true },
    { fault: { drop: true }, signedIn: true },
    { fault: { status: 200, body: "<html>maintenance</html>" }, signedIn: true },
    { fault: { status: 401, detail: "Token revoked" }, signedIn: false },
  ];
  for (const [index, { fault, signedIn }] of cases.entries()) {
    const email = `reread${index}@example.com`;
    await devservice.fault({ path: "/api/me", count: 1, ...fault });
    await signInThroughDialog(page, devservice, email);
    await expect.poll(async () => (await devservice.requests("/api/me")).filter((r) => r.fault !== null).length).toBe(index + 1);
    await page.waitForTimeout(200);
    // The header shows the address only while the snapshot is a signed-in one.
    await expect(page.locator("#tsEmail"), JSON.stringify(fault)).toHaveText(signedIn ? email : "");
    // A refused token is left stored, as on a start-up read.
    expect(await page.evaluate(() => Boolean(localStorage.getItem("ts_token")))).toBe(true);
    await page.locator("#tsLogoutBtn").click();
  }
});

test("an answer to an older code request is dropped", async ({ page, openPage, devservice }) => {
  await watchAnswers(page);
  await openPage();
  // The older request is answered only once the newer one has been.
  const slow = await devservice.fault({ path: "/api/auth/start", hold: true, count: 1 });
  await requestCode(page, "slow@example.com");
  await page.locator('#tsModalStepCode [data-close]').click();
  await requestCode(page, "fast@example.com");
  await expect(page.locator("#tsAuthHint")).toHaveText("Введите код из письма.");
  const fast = await lastCodeEntry(devservice, "fast@example.com");

  await devservice.release(slow);
  // Until the page has read the slow answer too, and done all it does with it.
  await answerRead(page, "/api/auth/start", 2);
  expect((await devservice.requests("/api/auth/start")).map((r) => r.status)).toEqual([200, 200]);
  expect(await page.evaluate(() => localStorage.getItem("ts_session"))).toBe(fast.session_id);
  await expect(page.locator("#authSend")).toBeEnabled();

  await page.locator("#authCode").fill(fast.code);
  await page.locator("#authVerify").click();
  await expect(page.locator("#tsEmail")).toHaveText("fast@example.com");
});

test("a failed code request returns to the address step with the normalised address and reports it", async ({ openPage, devservice }) => {
  const page = await openPage();
  await devservice.fault({ path: "/api/auth/start", status: 503, detail: "Mail is down", count: 1 });
  await requestCode(page, " Some.One@Example.com");
  await expect(page.locator("#tsAuthError")).toHaveText("Не удалось отправить код. Попробуйте ещё раз.");
  await expect(page.locator("#tsModalStepEmail")).toBeVisible();
  await expect(page.locator("#authEmail")).toHaveValue("some.one@example.com");
  await expect(page.locator("#authSend")).toBeEnabled();
  await expect.poll(() => devservice.events("frontend_error")).toHaveLength(1);
  const [event] = await devservice.events("frontend_error");
  expect(event.report).toMatchObject({
    title: "Auth start failed",
    message: "Mail is down",
    route: "/api/auth/start",
    status_code: 503,
    user_email: "some.one@example.com",
  });

  await page.locator("#authEmail").fill("not-an-address");
  await page.locator("#authSend").click();
  await expect(page.locator("#tsAuthError")).toHaveText("Введите корректный email");
  expect(await devservice.requests("/api/auth/start")).toHaveLength(1);
});

test("the countdown starts at 05:00, ends in the expiry text, and the code can still be confirmed", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  // Held still, so a slow machine cannot let a second pass before the first reading.
  await holdPageClock(page);
  await requestCode(page, "clock@example.com");
  const timer = page.locator("#tsAuthTimer");
  await expect(timer).toHaveText("Код действует ещё: 05:00");
  await page.clock.runFor(1_000);
  await expect(timer).toHaveText("Код действует ещё: 04:59");
  await expect(timer).not.toHaveCSS("color", DANGER);

  // The dialog's backdrop covers the header, so the switch is dispatched to the button itself.
  await page.locator('.ts__langbtn[data-lang="en"]').dispatchEvent("click");
  await expect(timer).toHaveText("Code expires in: 04:59");
  await expect(page.locator("#tsAuthHint")).toHaveText("Enter the code from the email.");
  await page.locator('.ts__langbtn[data-lang="ru"]').dispatchEvent("click");

  await page.clock.fastForward("05:00");
  await expect(timer).toHaveText("Срок действия кода истёк. Запросите новый код.");
  await expect(timer).toHaveCSS("color", DANGER);
  await expect(page.locator("#authVerify")).toBeEnabled();

  await page.locator("#authCode").fill(await devservice.lastCode("clock@example.com"));
  await page.locator("#authVerify").click();
  await expect(page.locator("#tsEmail")).toHaveText("clock@example.com");
  await expect(timer).toBeHidden();
});

test("a wrong code and a network failure read as invalid; a message naming expiry reads as expired", async ({ openPage, devservice }) => {
  const page = await openPage();
  await requestCode(page, "Typed@Example.com");
  await expect(page.locator("#authVerify")).toBeEnabled();
  const error = page.locator("#tsAuthError");
  const tryCode = async (code: string) => {
    await page.locator("#authCode").fill(code);
    await page.locator("#authVerify").click();
  };

  await tryCode("x1");
  await expect(error).toHaveText("Неверный код.");
  await expect(page.locator("#tsModalStepCode")).toBeVisible();
  await expect(page.locator("#tsAuthHint")).toHaveText("Введите код из письма.");
  await expect(page.locator("#authVerify")).toBeEnabled();

  await devservice.fault({ path: "/api/auth/verify", status: 400, detail: "Session EXPIRED", count: 1 });
  await tryCode("x2");
  await expect(error).toHaveText("Срок действия кода истёк. Запросите новый код.");

  // Dropped until the error shows: the browser may send a request again on a fresh connection.
  await devservice.fault({ path: "/api/auth/verify", drop: true });
  await tryCode("x3");
  await expect(error).toHaveText("Неверный код.");
  await devservice.clearFaults();

  await tryCode("  ");
  await expect(error).toHaveText("Введите код");

  // Two answers came back as refusals; the dropped connection had no answer to report.
  await expect.poll(async () => (await devservice.events("frontend_error")).length).toBe(2);
  await pageRequestsSeen(page, devservice);
  const reports = (await devservice.events("frontend_error")).map((event) => event.report);
  expect(reports).toEqual([
    expect.objectContaining({ title: "Auth verify failed", message: "Invalid code", status_code: 400, user_email: "typed@example.com" }),
    expect.objectContaining({ title: "Auth verify failed", message: "Session EXPIRED", route: "/api/auth/verify" }),
  ]);
  expect(await page.evaluate(() => localStorage.getItem("ts_token"))).toBeNull();
});

test("a code sent after the service's own expiry shows the expiry text", async ({ openPage, devservice }) => {
  await devservice.configure({ code_ttl_ms: 1 });
  const page = await openPage();
  await requestCode(page, "late@example.com");
  await expect(page.locator("#authVerify")).toBeEnabled();
  await page.locator("#authCode").fill(await devservice.lastCode("late@example.com"));
  await page.locator("#authVerify").click();
  await expect(page.locator("#tsAuthError")).toHaveText("Срок действия кода истёк. Запросите новый код.");
});

test("confirming before the code request has answered asks to wait", async ({ openPage, devservice }) => {
  const page = await openPage();
  // Held by the stand-in until the end: the code request is still unanswered at the confirm.
  await devservice.fault({ path: "/api/auth/start", hold: true, count: 1 });
  await requestCode(page, "wait@example.com");
  await page.locator("#authCode").fill("123456");
  // The button is disabled while the request runs; the handler still guards a missing session.
  await page.locator("#authVerify").evaluate((button: HTMLButtonElement) => {
    button.disabled = false;
    button.click();
  });
  await expect(page.locator("#tsAuthError")).toHaveText("Код ещё отправляется. Подождите пару секунд.");
  expect(await devservice.requests("/api/auth/verify")).toEqual([]);
  await devservice.release();
});
