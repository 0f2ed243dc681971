// Shared steps of the recording specs: the recorder panel driven as a user would.
import { chromium, type BrowserContext, type Locator, type Page } from "@playwright/test";
import type { DevService, ServiceEvent } from "../../devservice-process";
import { expect } from "../../fixtures";
import { chromiumPath } from "../../paths";
import { CHROMIUM_ARGS, RECORDING_ARGS } from "../../playwright.config";

export const recordStatus = (page: Page) => page.locator("#tsRecordStatus");
export const chunkStatus = (page: Page) => page.locator("#tsChunkStatus");
export const statusLine = (page: Page) => page.locator("#tsActionStatusText");

/** How many lines of text an element takes on the screen. */
export const linesTaken = (element: Locator) =>
  element.evaluate((node) => Math.round(node.getBoundingClientRect().height / parseFloat(getComputedStyle(node).lineHeight)));

/** A browser on its own profile folder, whose storage outlives a closed window or a crash. */
export async function openProfile(profile: string, url: string): Promise<{ context: BrowserContext; page: Page }> {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    args: [...CHROMIUM_ARGS, ...RECORDING_ARGS],
    permissions: ["microphone"],
    locale: "ru-RU",
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.addInitScript((base) => localStorage.setItem("ts_base_url", base), url);
  return { context, page };
}

/** The first four bytes of a WebM (EBML) file. */
export const WEBM_HEADER = "1a45dfa3";

/** The first screen capture of a fresh browser takes seconds on a busy machine. */
const START_TIMEOUT_MS = 20_000;

export async function startRecording(page: Page): Promise<void> {
  await page.locator("#tsRecordStart").click();
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...", { timeout: START_TIMEOUT_MS });
}

/** Stops and waits for the service to confirm the stop. */
export async function stopRecording(page: Page): Promise<void> {
  await page.locator("#tsRecordStop").click();
  await expect(recordStatus(page)).toContainText("Запись готова.", { timeout: 15_000 });
}

/** Lets the fake devices record for real, so that the next chunk holds more than 1,024 bytes. */
export async function recordFor(page: Page, ms = 1500): Promise<void> {
  await page.waitForTimeout(ms);
}

export interface RecordedChunk {
  index: number;
  bytes: number;
  head: string;
  name: string;
  session_id: string;
}

export async function chunkEvents(devservice: DevService): Promise<RecordedChunk[]> {
  return ((await devservice.events("recording_chunk")) as ServiceEvent[]).map((event) => event as unknown as RecordedChunk);
}

/** Waits until the service has stored `count` chunks. */
export async function waitForChunks(devservice: DevService, count: number): Promise<RecordedChunk[]> {
  await expect.poll(async () => (await chunkEvents(devservice)).length, { timeout: 15_000 }).toBeGreaterThanOrEqual(count);
  return chunkEvents(devservice);
}

export async function diagnosticCodes(page: Page): Promise<string[]> {
  return page.evaluate(() => ((window as unknown as { __tsMeetingDiagnostics?: Array<{ code: string }> }).__tsMeetingDiagnostics ?? []).map((entry) => entry.code));
}

export interface StoredRecording {
  id: string;
  kind: string;
  ready: boolean;
  uploaded: number;
  nextIndex: number;
  queued: number[];
  /** Bytes of the slices kept for the session. */
  sliceBytes: number;
}

/** What the page keeps of its recordings on this device (IndexedDB), read as the page would. */
export async function storedRecordings(page: Page): Promise<StoredRecording[]> {
  return page.evaluate(
    () =>
      new Promise<StoredRecording[]>((resolve) => {
        const open = indexedDB.open("quillo-recording");
        // Never create the page's database here: without it there is nothing stored.
        open.onupgradeneeded = () => open.transaction?.abort();
        open.onerror = () => resolve([]);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains("sessions")) return resolve([]);
          const tx = db.transaction(["sessions", "slices"], "readonly");
          const sessions = tx.objectStore("sessions").getAll();
          const slices = tx.objectStore("slices").getAll();
          tx.oncomplete = () => {
            db.close();
            resolve(
              sessions.result.map((session) => ({
                id: session.id,
                kind: session.kind,
                ready: session.ready,
                uploaded: session.uploaded,
                nextIndex: session.nextIndex,
                queued: session.queued.map((entry: { index: number }) => entry.index),
                sliceBytes: slices.result.filter((slice) => slice.sessionId === session.id).reduce((sum, slice) => sum + slice.blob.size, 0),
              })),
            );
          };
        };
      }),
  );
}
