// A 20-minute meeting recorded while about 30 % of the service's answers are 5xx or dropped
// connections: the meeting reaches the service whole and in order, also when a chunk fails every
// attempt of a round (the queue waits and tries again); nothing is thrown into the void.
import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { failThirtyPercent, faultedRequests, watchPageErrors } from "../hostile/failing-service";
import { chunkEvents, recordFor, recordStatus, statusLine } from "./helpers";

const MEETING_MS = 20 * 60_000;
const ROTATION_MS = 240_000;
/** A user presses again when starting or finalizing fails; the session stays ready for that. */
const USER_TRIES = 3;
const SUCCESS = /^Текст уже готов\. Формируем саммари в фоне\.\.\.$|✅$/;

const tone = (page: Page) => page.locator("#tsActionStatus").getAttribute("data-tone");

/** The status line's last word on an action: a success text, or any text in the error tone. */
async function actionEnd(page: Page): Promise<string> {
  await expect
    .poll(async () => {
      const text = (await statusLine(page).textContent()) ?? "";
      return SUCCESS.test(text) || ((await tone(page)) === "error" && text !== "");
    }, { timeout: 60_000, intervals: [250] })
    .toBe(true);
  return (await statusLine(page).textContent()) ?? "";
}

async function startDespiteFaults(page: Page, endings: string[]): Promise<boolean> {
  for (let attempt = 0; attempt < USER_TRIES; attempt += 1) {
    await page.locator("#tsRecordStart").click();
    const started = async () => ((await recordStatus(page).textContent()) ?? "").includes("Идёт запись встречи...");
    await expect.poll(async () => (await started()) || (await tone(page)) === "error", { timeout: 20_000 }).toBe(true);
    if (await started()) return true;
    endings.push(`start: ${await statusLine(page).textContent()}`);
  }
  return false;
}

/** Each rotation's chunk reaches the service, after the queue's own waits if need be. */
async function rotate(page: Page, chunksBefore: () => Promise<number>, rotation: number): Promise<void> {
  await recordFor(page, 1200);
  await page.clock.fastForward(ROTATION_MS);
  await expect.poll(chunksBefore, { timeout: 30_000 }).toBeGreaterThanOrEqual(rotation);
}

/**
 * Seeds of the 30 % faults, each replaying one course of the same meeting: under the first, every
 * request succeeds within its round of attempts; under the second, the fifth chunk fails all three
 * attempts of a round and goes up after the queue's wait.
 */
const SEEDS = [3, 50];

for (const seed of SEEDS) {
  test(`a 20-minute meeting under 30 % failing answers arrives whole and in order (seed ${seed})`, async ({ page, openPage, devservice }, testInfo) => {
    test.setTimeout(240_000);
    const pageErrors = watchPageErrors(page);
    await page.clock.install();
    await openPage();
    await failThirtyPercent(devservice, seed);
    const endings: string[] = [];
    const chunkCount = async () => (await chunkEvents(devservice)).length;

    let submitted = false;
    expect(await startDespiteFaults(page, endings), endings.join("\n")).toBe(true);
    for (let rotation = 1; rotation <= MEETING_MS / ROTATION_MS; rotation += 1) await rotate(page, chunkCount, rotation);
    await expect(recordStatus(page)).toContainText(/Идёт запись встречи\.\.\. 20:\d\d/);
    await recordFor(page, 1200);
    await page.locator("#tsRecordStop").click();
    // The stop goes out once the queue is empty; its waits between rounds run on the page's clock.
    await expect
      .poll(async () => (await page.locator("#tsStartBtn").isEnabled()) || (await page.clock.fastForward(10_000), false), { timeout: 60_000 })
      .toBe(true);
    for (let attempt = 0; attempt < USER_TRIES && !submitted && (await page.locator("#tsStartBtn").isEnabled()); attempt += 1) {
      await statusLine(page).evaluate((line) => (line.textContent = ""));
      await page.locator("#tsStartBtn").click();
      const ending = await actionEnd(page);
      endings.push(`submit: ${ending}`);
      submitted = SUCCESS.test(ending);
      if (!ending.startsWith("Не удалось подготовить запись к транскрибации.")) break;
    }
    testInfo.annotations.push({ type: "endings", description: endings.join("\n") });

    const chunks = await chunkEvents(devservice);
    expect(chunks.map((chunk) => chunk.index), "chunks arrive in order, each once").toEqual(chunks.map((_, index) => index));
    expect(submitted, endings.join("\n")).toBe(true);
    expect(chunks.length).toBeGreaterThanOrEqual(MEETING_MS / ROTATION_MS);
    const [stop] = await devservice.events("recording_stop");
    expect(stop.chunks).toBe(chunks.length);
    const [finalize] = await devservice.events("recording_finalize");
    expect(finalize.bytes).toBe(chunks.reduce((sum, chunk) => sum + chunk.bytes, 0));
    await expect(page.locator("#tsText")).not.toHaveValue("");
    expect(await faultedRequests(devservice), "the stand-in failed some requests").toBeGreaterThan(2);
    expect(pageErrors).toEqual([]);
  });
}
