// The bearer token travels only in the Authorization header: never in an address, a monitoring
// report or a console line, whether the flows around it succeed or fail.
import type { Page } from "@playwright/test";
import type { DevService } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { signInThroughDialog } from "../../sign-in-dialog";
import { chooseFile, chooseFileMode, silentWav, statusLine, submit } from "../workflows/helpers";

async function signInForToken(page: Page, devservice: DevService, email: string): Promise<string> {
  await signInThroughDialog(page, devservice, email);
  const token = await page.evaluate(() => localStorage.getItem("ts_token"));
  expect(token).toBeTruthy();
  return token!;
}

async function runLink(page: Page, url: string, choice: "wait" | "background" = "wait"): Promise<void> {
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill(url);
  await submit(page, choice);
}

test("the sign-in token stays out of addresses, monitoring reports and the console", async ({ page, openPage, devservice }) => {
  // Nine flows in a row: a loaded two-core machine needs minutes for them.
  test.setTimeout(240_000);
  const seen = { urls: [] as string[], reportBodies: [] as string[], console: [] as string[] };
  page.on("request", (request) => {
    seen.urls.push(request.url());
    if (request.url().includes("/api/monitoring/")) seen.reportBodies.push(request.postData() ?? "");
  });
  page.on("console", (message) => seen.console.push(message.text()));
  await openPage();
  await devservice.configure({ job_delay_ms: 300 });
  const token = await signInForToken(page, devservice, "secret.keeper@quillo.test");

  await runLink(page, "https://media.example/ok");
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await devservice.fault({ method: "POST", path: "/api/transcribe/link", status: 500, detail: "Link backend down", count: 1 });
  await runLink(page, "https://media.example/broken");
  await expect(statusLine(page)).toHaveText("Ошибка: Link backend down");
  await runLink(page, "https://media.example/later", "background");
  await expect(statusLine(page)).toHaveText(/✅/, { timeout: 15_000 });

  await chooseFileMode(page);
  await devservice.fault({ method: "POST", path: "/api/transcribe/file", status: 503, detail: "Upload refused", count: 1 });
  await chooseFile(page, { name: "refused.wav", mimeType: "audio/wav", buffer: silentWav(1) });
  await submit(page);
  await expect(statusLine(page)).toHaveText(/Upload refused/);
  // Dropped until the notice shows: the browser silently sends a POST again when the connection it
  // went out on was one it had held open, so a single drop could reach the service the second time.
  await devservice.fault({ method: "POST", path: "/api/transcribe/file", drop: true });
  await chooseFile(page, { name: "dropped.wav", mimeType: "audio/wav", buffer: silentWav(2) });
  await submit(page);
  // A dropped upload explains itself in a notice first, then on the status line.
  await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "false", { timeout: 15_000 });
  await devservice.clearFaults();
  const note = await page.locator("#tsNoticeNote").textContent();
  await page.locator("#tsNoticeOk").click();
  await expect(statusLine(page)).toHaveText(note!);
  await chooseFile(page, { name: "fine.wav", mimeType: "audio/wav", buffer: silentWav(3) });
  await submit(page);
  await expect(statusLine(page)).toHaveText(/^Готово.*✅$/);

  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(3);
  await page.evaluate(() => {
    setTimeout(() => {
      throw new Error("late failure");
    });
  });

  // Every failure above that the page reports has arrived, the signed-in address with it.
  await expect.poll(async () => (await devservice.events("frontend_error")).length).toBeGreaterThanOrEqual(4);
  const reports = (await devservice.events("frontend_error")).map((event) => JSON.stringify(event.report));
  expect(reports.some((report) => report.includes("secret.keeper@quillo.test"))).toBe(true);

  const recorded = await devservice.requests();
  expect(recorded.filter((request) => request.authorization).length).toBeGreaterThan(5);
  const leaks = [
    ...seen.urls.map((url) => `url ${url}`),
    ...recorded.map((request) => `service ${request.path}?${request.query}`),
    ...seen.reportBodies.map((body) => `beacon ${body}`),
    ...reports.map((report) => `report ${report}`),
    ...seen.console.map((line) => `console ${line}`),
  ].filter((line) => line.includes(token) || line.includes(encodeURIComponent(token)));
  expect(leaks).toEqual([]);
  expect(seen.reportBodies.length).toBeGreaterThanOrEqual(4);
});
