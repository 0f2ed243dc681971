// A user works on while about 30 % of the service's answers are 5xx or dropped connections: every
// flow ends with a message, nothing is thrown into the void, the page keeps answering clicks, and
// an upload the page calls done reached the service whole.
import type { Page } from "@playwright/test";
import { createHash } from "node:crypto";
import { writeFile } from "node:fs/promises";
import type { DevService } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { chooseFile, chooseFileMode, silentWav, statusLine, submit } from "../workflows/helpers";
import { failThirtyPercent, faultedRequests, watchPageErrors } from "./failing-service";

/** Just over 200 MiB of 8 kHz 16-bit silence: 26 chunks of the chunked upload. */
const UPLOAD_SECONDS = Math.ceil((200 * 1024 * 1024) / 16_000);
const SIGN_IN_ATTEMPTS = 8;
// Seeded so that a course can be replayed: unseeded, about one run in a few hundred drew failures
// for all eight sign-in attempts. Under this seed the sign-in fails three times before it succeeds,
// and the uploads and link jobs meet both failures and successes.
const FAULT_SEED = 7;

type SignInState = "signed-in" | "error" | "code" | "pending";

async function signInState(page: Page): Promise<SignInState> {
  if ((await page.locator("#tsModal").getAttribute("aria-hidden")) === "true" && (await statusLine(page).textContent()) === "Успешно ✅") return "signed-in";
  if (await page.locator("#tsAuthError").isVisible()) return "error";
  if ((await page.locator("#tsModalStepCode").isVisible()) && (await page.locator("#authVerify").isEnabled())) return "code";
  return "pending";
}

/** Signs in through the dialog, trying again after every failure it shows; answers the failures seen. */
async function signInDespiteFaults(page: Page, devservice: DevService, email: string): Promise<string[]> {
  const failures: string[] = [];
  await page.locator('[data-auth-open="login"]').click();
  await page.locator("#authEmail").fill(email);
  for (let attempt = 0; attempt < SIGN_IN_ATTEMPTS; attempt += 1) {
    if (await page.locator("#tsModalStepEmail").isVisible()) {
      await page.locator("#authSend").click();
    } else {
      await page.locator("#authCode").fill(await devservice.lastCode(email));
      await page.locator("#authVerify").click();
    }
    await expect.poll(() => signInState(page), { timeout: 15_000 }).not.toBe("pending");
    const state = await signInState(page);
    if (state === "signed-in") return failures;
    if (state === "error") failures.push((await page.locator("#tsAuthError").textContent()) ?? "");
  }
  throw new Error(`not signed in after ${SIGN_IN_ATTEMPTS} attempts: ${failures.join(" | ")}`);
}

const SUCCESS = /✅$/;
const FINAL_MESSAGE = /✅$|^Ошибка: |завершилась с ошибкой|^Большие файлы могут упираться|^Сейчас эту ссылку не получилось обработать/;

/** Blanks the status line, so the previous run's last word cannot pass for the next one's. */
const blankStatus = (page: Page) => statusLine(page).evaluate((line) => (line.textContent = ""));

/** Waits for the run's last word on the status line, answering a notice the failure may raise. */
async function flowEnd(page: Page): Promise<string> {
  await expect
    .poll(
      async () => {
        if ((await page.locator("#tsNoticeModal").getAttribute("aria-hidden")) === "false") await page.locator("#tsNoticeOk").click();
        return (await statusLine(page).textContent()) ?? "";
      },
      { timeout: 120_000, intervals: [250] },
    )
    .toMatch(FINAL_MESSAGE);
  return (await statusLine(page).textContent()) ?? "";
}

async function switchesTabs(page: Page): Promise<void> {
  for (const tab of ["history", "work"]) {
    await page.locator(`.ts__tab[data-tab="${tab}"]`).click();
    await expect(page.locator(`.ts__panel[data-panel="${tab}"]`)).toHaveAttribute("aria-hidden", "false");
  }
}

test("with 30 % of answers failing, sign-in, a 200 MiB upload and link jobs each end with a message", async ({ page, openPage, devservice }, testInfo) => {
  test.setTimeout(480_000);
  const pageErrors = watchPageErrors(page);
  const upload = testInfo.outputPath("meeting-200mib.wav");
  const wav = new Uint8Array(silentWav(UPLOAD_SECONDS));
  const digest = createHash("sha256").update(wav).digest("hex");
  await writeFile(upload, wav);
  await openPage();
  await devservice.configure({ job_delay_ms: 500 });
  await failThirtyPercent(devservice, FAULT_SEED);

  const endings = (await signInDespiteFaults(page, devservice, "busy.day@quillo.test")).map((failure) => `sign-in: ${failure}`);
  let uploadsDone = 0;
  for (let attempt = 0; attempt < 2; attempt += 1) {
    await chooseFileMode(page);
    await chooseFile(page, upload);
    await blankStatus(page);
    await submit(page);
    // The page answers clicks while the chunks are on their way.
    await switchesTabs(page);
    const ending = await flowEnd(page);
    endings.push(`file: ${ending}`);
    if (SUCCESS.test(ending)) uploadsDone += 1;
  }
  for (const choice of ["wait", "background"] as const) {
    for (let attempt = 0; attempt < 2; attempt += 1) {
      await page.locator('.ts__toggleBtn[data-mode="link"]').click();
      await page.locator("#tsLink").fill(`https://media.example/busy-${choice}-${attempt}`);
      await blankStatus(page);
      await submit(page, choice);
      endings.push(`link ${choice}: ${await flowEnd(page)}`);
      await switchesTabs(page);
    }
  }
  testInfo.annotations.push({ type: "endings", description: endings.join("\n") });

  // Every upload the page called done arrived whole; a failed one left nothing half-assembled behind.
  const assembled = await devservice.events("file_upload");
  expect(assembled.map((event) => [event.bytes, event.sha256])).toEqual(Array.from({ length: uploadsDone }, () => [wav.length, digest]));
  expect(await faultedRequests(devservice), "the stand-in failed some requests").toBeGreaterThan(0);
  expect(pageErrors).toEqual([]);
});
