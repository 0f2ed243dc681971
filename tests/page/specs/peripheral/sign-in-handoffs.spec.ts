// What a sign-in and a sign-out hand to the workflows: the deferred run, the history, the polling.
import type { Page } from "@playwright/test";
import type { DevService } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { signInThroughDialog } from "../../sign-in-dialog";
import { pageRequestsSeen } from "../../waits";
import { statusLine, submit } from "../workflows/helpers";
import { openWorkflowProbe } from "../workflows/probe";
import type { WorkflowProbe } from "../workflows/probe-entry";

/** Stops the page's clock where it stands; from here on only `runFor` moves its timers. */
async function pauseClock(page: Page): Promise<void> {
  const now = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(now + 1_000);
}

const countOf = async (devservice: DevService, prefix: string) => (await devservice.requests(prefix)).length;

// Each case signs in through the dialog once or twice and runs a transcription.
test.describe.configure({ timeout: 150_000 });

test("a run deferred for sign-in starts by itself 50 ms after a later sign-in, in the background, without the prompt", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/deferred");
  await submit(page, "background");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
  // Cancelled here; the run waits for whichever sign-in comes next.
  await page.locator("#tsModalStepEmail [data-close]").click();
  await expect(page.locator("#tsSendEmail")).not.toBeChecked();

  await pauseClock(page);
  await signInThroughDialog(page, devservice, "later@quillo.test");
  // The service's history was asked for with the new token before the dialog closed.
  expect((await devservice.requests("/api/history")).filter((r) => r.authorization).length).toBeGreaterThanOrEqual(1);
  await page.clock.runFor(40);
  await pageRequestsSeen(page, devservice);
  expect(await countOf(devservice, "/api/transcribe/link")).toBe(0);

  await page.clock.runFor(10);
  await expect(statusLine(page)).toHaveText("Транскрибация запущена в фоне. Можно закрыть сайт, результат придёт на почту.");
  const [request] = await devservice.requests("/api/transcribe/link");
  expect(request).toMatchObject({ authorization: true, status: 200 });
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "true");
  await expect(page.locator("#tsSendEmail")).toBeChecked();
  await expect.poll(() => countOf(devservice, "/api/jobs/")).toBe(1);

  // Taken once: the next sign-in resumes nothing.
  await page.locator("#tsLogoutBtn").click();
  await signInThroughDialog(page, devservice, "later@quillo.test");
  await page.clock.runFor(1_000);
  await pageRequestsSeen(page, devservice);
  expect(await countOf(devservice, "/api/transcribe/link")).toBe(1);
});

test("sign-out stops job polling, forgets the transcript id and the service's history, and keeps the result on screen", async ({ page, openPage, devservice }) => {
  await devservice.configure({ job_delay_ms: 600_000 });
  const user = await devservice.signIn("out@quillo.test");
  await page.clock.install();
  await openPage({ token: user.token });
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();

  await page.locator("#tsLink").fill("https://media.example/kept");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsResendBtn")).toBeEnabled();
  const transcript = await page.locator("#tsText").inputValue();
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(1);
  await page.locator('.ts__tab[data-tab="work"]').click();

  await pauseClock(page);
  await page.locator("#tsLink").fill("https://media.example/slow-job");
  await submit(page, "background");
  await expect.poll(() => countOf(devservice, "/api/jobs/")).toBe(1);
  await page.clock.runFor(4_000);
  await expect.poll(() => countOf(devservice, "/api/jobs/")).toBe(2);

  await page.locator("#tsLogoutBtn").click();
  await expect(statusLine(page)).toHaveText("Вы вышли");
  await page.clock.runFor(12_000);
  await pageRequestsSeen(page, devservice);
  expect(await countOf(devservice, "/api/jobs/")).toBe(2);
  // A poll left running would fail without the token and say so here.
  await expect(statusLine(page)).toHaveText("Вы вышли");
  await expect(page.locator("#tsText")).toHaveValue(transcript);
  await expect(page.locator("#tsResendBtn")).toBeDisabled();
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(0);
  await expect(page.locator("#tsHistoryEmpty")).toBeVisible();
});

test("sign-out stops summary polling and discards the unfinished recording session", async ({ page, devservice }) => {
  await devservice.reset();
  const user = await devservice.signIn("sum@quillo.test");
  // A summary that never arrives keeps the poll going until something stops it.
  await devservice.fault({ method: "GET", path: "/api/history/t-pending", status: 200, body: '{"summary":""}' });
  await page.clock.install();
  await page.addInitScript(() => {
    if (sessionStorage.getItem("__draft_seeded") === "1") return;
    sessionStorage.setItem("__draft_seeded", "1");
    sessionStorage.setItem("ts_recording_session_id", "rec-unfinished");
    sessionStorage.setItem("ts_recording_access_token", "rec-access");
    sessionStorage.setItem("ts_recording_ready", "0");
    sessionStorage.setItem("ts_recording_uploaded_chunks", "2");
    sessionStorage.setItem("ts_recording_kind", "audio");
  });
  await openWorkflowProbe(page, devservice.url, user.token);
  await expect(page.locator("#tsLogoutBtn")).toBeVisible();

  // Held still before the first poll, so a slow machine cannot let a second tick pass unseen.
  await pauseClock(page);
  const shown = page.evaluate(() =>
    (window as unknown as { workflowProbe: WorkflowProbe }).workflowProbe.showFinishedRun(
      { mode: "recording", sendEmail: false, sendAudio: false },
      { transcript_id: "t-pending", text: "[00:00] A: hello", summary_pending: true },
    ),
  );
  // The bar's finish waits 240 ms of the page's time before the result is drawn.
  await page.clock.runFor(240);
  await shown;
  await expect(statusLine(page)).toHaveText("Текст уже готов. Формируем саммари в фоне...");
  await expect.poll(() => countOf(devservice, "/api/history/t-pending")).toBe(1);
  await page.clock.runFor(4_000);
  await expect.poll(() => countOf(devservice, "/api/history/t-pending")).toBe(2);

  await page.locator("#tsLogoutBtn").click();
  await expect(statusLine(page)).toHaveText("Вы вышли");
  // Signed out, a running poll asks nothing; signing in again would wake a poll left running.
  await signInThroughDialog(page, devservice, "sum@quillo.test");
  await page.clock.runFor(12_000);
  await pageRequestsSeen(page, devservice);
  expect(await countOf(devservice, "/api/history/t-pending")).toBe(2);
  expect(
    await page.evaluate(() => Object.keys(sessionStorage).filter((key) => key.startsWith("ts_recording_"))),
  ).toEqual([]);
});
