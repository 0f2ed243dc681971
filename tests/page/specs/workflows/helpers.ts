// Shared steps of the workflow specs: media made on the fly, choosing a file, submitting.
import type { Page } from "@playwright/test";
import { expect } from "../../fixtures";

/** A valid 16-bit mono PCM WAV of `seconds` of silence at 8 kHz. */
export function silentWav(seconds: number): Buffer {
  const rate = 8000;
  const dataBytes = rate * 2 * seconds;
  const wav = Buffer.alloc(44 + dataBytes);
  wav.write("RIFF", 0);
  wav.writeUInt32LE(36 + dataBytes, 4);
  wav.write("WAVE", 8);
  wav.write("fmt ", 12);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write("data", 36);
  wav.writeUInt32LE(dataBytes, 40);
  return wav;
}

export interface PickedFile {
  name: string;
  mimeType: string;
  buffer: Buffer;
}

export async function chooseFileMode(page: Page): Promise<void> {
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
}

export async function chooseFile(page: Page, file: PickedFile | string): Promise<void> {
  await page.setInputFiles("#tsFile", file);
}

export const statusLine = (page: Page) => page.locator("#tsActionStatusText");
export const cardTitle = (page: Page) => page.locator("#tsFileCardTitle");

/** Starts a run and answers the background prompt with "Ждать на сайте" or the primary choice. */
export async function submit(page: Page, choice: "wait" | "background" = "wait"): Promise<void> {
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "false");
  await page.locator(choice === "wait" ? "#tsBackgroundSecondary" : "#tsBackgroundPrimary").click();
}

/** Records every width the progress bar takes, in order, from before the page's scripts run. */
export async function recordBarWidths(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const widths: number[] = [];
    Object.assign(window, { __barWidths: widths });
    const parse = (style: string | null) => {
      const match = /width:\s*([\d.]+)%/.exec(style ?? "");
      return match ? Number(match[1]) : NaN;
    };
    document.addEventListener("DOMContentLoaded", () => {
      const bar = document.querySelector("#tsBar")!;
      // Several changes may land in one batch: each record's successor holds the value it left.
      new MutationObserver((records) => {
        records.forEach((_, i) => widths.push(parse(i + 1 < records.length ? records[i + 1].oldValue : bar.getAttribute("style"))));
      }).observe(bar, { attributes: true, attributeFilter: ["style"], attributeOldValue: true });
    });
  });
}

export const barWidths = (page: Page) => page.evaluate(() => (window as unknown as { __barWidths: number[] }).__barWidths);

/** Counts chunk requests in flight at once; the page's fetch is only observed, never changed. */
export async function countChunksInFlight(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const original = window.fetch;
    const seen = { now: 0, max: 0 };
    Object.assign(window, { __chunksInFlight: seen });
    window.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
      const isChunk = String(input).includes("/chunk");
      if (isChunk) seen.max = Math.max(seen.max, ++seen.now);
      try {
        return await original(input, init);
      } finally {
        if (isChunk) seen.now -= 1;
      }
    }) as typeof fetch;
  });
}

export const maxChunksInFlight = (page: Page) =>
  page.evaluate(() => (window as unknown as { __chunksInFlight: { max: number } }).__chunksInFlight.max);
