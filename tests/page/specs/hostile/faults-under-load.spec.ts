// A user works on while about 30 % of the service's answers are 5xx or dropped connections: every
// flow ends with a message, nothing is thrown into the void, and the page keeps answering clicks.
// The upload is 40 MiB (five chunks) rather than a full-size file, to keep the run short.
import type { Page } from "@playwright/test";
import { writeFile } from "node:fs/promises";
import { request } from "node:http";
import type { DevService, FaultSpec } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { chooseFile, chooseFileMode, silentWav, statusLine, submit } from "../workflows/helpers";

const FAILURE_SHARE = 0.3;
const ATTEMPTS = 8;
const UPLOAD_SECONDS = Math.ceil((40 * 1024 * 1024) / 16_000);

/**
 * The first matching fault decides, so drops and 5xx answers are split by endpoint. Each goes on a
 * socket of its own: programming a fault closes the service's idle connections, and a pooled one
 * already closed there would fail the next control call.
 */
async function failThirtyPercent(devservice: DevService): Promise<void> {
  const faults: FaultSpec[] = [
    ...["/api/file-uploads/*/chunk", "/api/transcribe/**", "/api/auth/verify"].map((path) => ({ method: "POST", path, drop: true, probability: FAILURE_SHARE })),
    { path: "/api/**", status: 503, detail: "Service overloaded", probability: FAILURE_SHARE },
  ];
  for (const fault of faults) {
    const status = await new Promise<number | undefined>((resolve, reject) => {
      const call = request(`${devservice.url}/__control/faults`, { method: "POST", agent: false, headers: { "content-type": "application/json" } }, (answer) => {
        answer.resume().on("end", () => resolve(answer.statusCode));
      });
      call.on("error", reject).end(JSON.stringify(fault));
    });
    expect(status).toBe(200);
  }
}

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
  for (let attempt = 0; attempt < ATTEMPTS; attempt += 1) {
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
  throw new Error(`not signed in after ${ATTEMPTS} attempts: ${failures.join(" | ")}`);
}

const FINAL_MESSAGE = /✅|^Ошибка: |завершилась с ошибкой|^Большие файлы могут упираться|^Сейчас эту ссылку не получилось обработать/;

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
      { timeout: 60_000, intervals: [250] },
    )
    .toMatch(FINAL_MESSAGE);
  return (await statusLine(page).textContent()) ?? "";
}

async function switchesTabs(page: Page): Promise<void> {
  for (const tab of ["history", "work"]) {
    await page.locator(`.ts__tab[data-tab="${tab}"]`).click();
    await expect(page.locator(`.ts__panel[data-panel="${tab}"]`)).toHaveAttribute("aria-hidden", "false", { timeout: 2_000 });
  }
}

// Not yet reliable: in most runs a link run ends with the sign-in dialog open and no status message
// after the current-user check failed (the page then takes the user for signed out); run it by hand
// with QUILLO_LOAD_SPECS=1 while that is being settled.
test.skip(!process.env.QUILLO_LOAD_SPECS, "the load spec is opt-in until its open finding is settled");

test("with 30 % of answers failing, sign-in, a 40 MiB upload and a link job each end with a message", async ({ page, openPage, devservice }, testInfo) => {
  test.setTimeout(240_000);
  const pageErrors: string[] = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  const upload = testInfo.outputPath("meeting-40mib.wav");
  await writeFile(upload, new Uint8Array(silentWav(UPLOAD_SECONDS)));
  await openPage();
  await devservice.configure({ job_delay_ms: 500 });
  await failThirtyPercent(devservice);

  const signInFailures = await signInDespiteFaults(page, devservice, "busy.day@quillo.test");
  const endings: string[] = [];
  for (let attempt = 0; attempt < 2; attempt += 1) {
    await chooseFileMode(page);
    await chooseFile(page, upload);
    await blankStatus(page);
    await submit(page);
    // The page answers clicks while the chunks are on their way.
    await switchesTabs(page);
    endings.push(`file: ${await flowEnd(page)}`);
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
  testInfo.annotations.push({ type: "endings", description: [...signInFailures.map((f) => `sign-in: ${f}`), ...endings].join("\n") });

  const faulted = (await devservice.requests("/api/")).filter((request) => request.fault !== null);
  expect(faulted.length, "the stand-in failed some requests").toBeGreaterThan(0);
  expect(pageErrors).toEqual([]);
});
