import { expect, test } from "../../fixtures";
import { openCoreProbe, type ProbeWindow } from "./probe";

test("uncaught errors and plain-text rejections are reported with the page's path", async ({ openPage, devservice }) => {
  const page = await openPage();
  await page.evaluate(() => {
    setTimeout(() => {
      throw new Error("boom");
    });
    void Promise.reject("plain text");
  });
  await expect.poll(async () => (await devservice.events("frontend_error")).length).toBe(2);
  const reports = (await devservice.events("frontend_error")).map((event) => event.report as Record<string, unknown>);
  const uncaught = reports.find((report) => report.title === "Unhandled frontend error");
  const rejection = reports.find((report) => report.title === "Unhandled promise rejection");
  expect(uncaught).toMatchObject({ message: "boom", route: "/", user_email: "", status_code: null, page_url: devservice.url + "/" });
  expect(String(uncaught?.detail)).toContain("boom");
  expect(rejection).toMatchObject({ message: "plain text", detail: "", route: "/", context: {} });
});

test("a signed-in user's reports carry the snapshot's address, not the one typed into the dialog", async ({ page, devservice }) => {
  await devservice.reset();
  const user = await devservice.signIn("owner@example.com");
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url, ts_token: user.token } });
  await expect(page.locator("#tsEmail")).toHaveText(user.email);
  await page.locator("#authEmail").evaluate((input: HTMLInputElement) => (input.value = "typed@example.com"));
  await page.evaluate(() => (window as unknown as ProbeWindow).coreProbe.reportFrontendError({ title: "Probe", context: { n: 1 } }));
  await expect.poll(() => devservice.events("frontend_error")).toHaveLength(1);
  const [event] = await devservice.events("frontend_error");
  expect(event.report).toMatchObject({ title: "Probe", message: "Unknown frontend error", user_email: user.email, context: { n: 1 } });
});

test("a dead monitoring endpoint changes nothing; ten failing calls send ten reports", async ({ openPage, devservice }) => {
  const page = await openPage();
  await page.locator('[data-auth-open="login"]').click();
  await page.locator("#authEmail").fill("ten@example.com");
  await page.locator("#authSend").click();
  await expect(page.locator("#authVerify")).toBeEnabled();
  const wrongCode = async () => {
    await page.locator("#authCode").fill("nope");
    await page.locator("#authVerify").click();
    await expect(page.locator("#tsAuthError")).toHaveText("Неверный код.");
    await expect(page.locator("#authVerify")).toBeEnabled();
  };

  for (const fault of [{ drop: true }, { status: 500, detail: "Monitoring down" }]) {
    await devservice.fault({ path: "/api/monitoring/**", ...fault });
    await wrongCode();
    await expect.poll(async () => (await devservice.requests("/api/monitoring")).length).toBeGreaterThan(0);
    await devservice.clearFaults();
    await devservice.reset();
  }
  await expect(page.locator("#tsModalStepCode")).toBeVisible();

  // The stand-in was reset, so a fresh code request gives a live session again.
  await page.locator("#tsModalStepCode [data-close]").click();
  await page.locator('[data-auth-open="login"]').click();
  await page.locator("#authSend").click();
  await expect(page.locator("#authVerify")).toBeEnabled();
  for (let attempt = 0; attempt < 10; attempt += 1) await wrongCode();
  await expect.poll(async () => (await devservice.events("frontend_error")).length).toBe(10);
  const reports = (await devservice.events("frontend_error")).map((event) => event.report);
  expect(reports.every((report) => (report as { user_email: string }).user_email === "ten@example.com")).toBe(true);
});
