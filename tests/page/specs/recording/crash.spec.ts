// A browser killed in the middle of a meeting: started again on the same profile, the page finds
// the recording on the device and finishes it with everything stored up to the last slice.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "../../fixtures";
import { WEBM_HEADER, chunkEvents, openProfile, recordFor, recordStatus, startRecording, statusLine, storedRecordings, waitForChunks } from "./helpers";

/** How many processes of a browser on this profile still run. */
function browserProcesses(profile: string): number {
  try {
    return execFileSync("pgrep", ["-f", "--", `user-data-dir=${profile}`]).toString().trim().split("\n").length;
  } catch {
    return 0;  // pgrep finds none
  }
}

/** Kills the browser's main process of this profile (the oldest one naming it) at once, as a crash would. */
function killBrowser(profile: string): void {
  const pid = Number(execFileSync("pgrep", ["-o", "-f", "--", `user-data-dir=${profile}`]).toString().trim());
  process.kill(pid, "SIGKILL");
}

test("a browser killed at minute 7 comes back with everything stored up to the last slice", async ({ devservice }) => {
  // Two browser starts and a recording: minutes on a loaded machine.
  test.setTimeout(240_000);
  await devservice.reset();
  const profile = mkdtempSync(join(tmpdir(), "quillo-crash-"));
  try {
    let { context, page } = await openProfile(profile, devservice.url);
    await page.clock.install();
    await page.goto(devservice.url + "/");
    await startRecording(page);
    await recordFor(page);
    await page.clock.fastForward(240_000);
    const [first] = await waitForChunks(devservice, 1);
    await page.clock.fastForward(180_000);
    await expect(recordStatus(page)).toContainText(/Идёт запись встречи\.\.\. 07:\d\d/);
    // Slices of the second instance are on the device once they reach it.
    await expect.poll(async () => (await storedRecordings(page))[0]?.sliceBytes ?? 0, { timeout: 20_000 }).toBeGreaterThan(1024);
    const [stored] = await storedRecordings(page);

    let gone = false;
    context.on("close", () => (gone = true));
    killBrowser(profile);
    await expect.poll(() => gone).toBe(true);
    ({ context, page } = await openProfile(profile, devservice.url));
    await page.goto(devservice.url + "/");
    await expect(statusLine(page)).toContainText("Найдена незавершённая запись, сохранённая на этом устройстве.");
    await page.locator("#tsStartBtn").click();
    await expect(page.locator("#tsText")).not.toHaveValue("", { timeout: 20_000 });

    const chunks = await chunkEvents(devservice);
    expect(chunks.map((chunk) => [chunk.index, chunk.head])).toEqual([
      [0, WEBM_HEADER],
      [1, WEBM_HEADER],
    ]);
    expect(chunks[0].bytes).toBe(first.bytes);
    expect(chunks[1].bytes).toBeGreaterThanOrEqual(stored.sliceBytes);
    const [finalize] = await devservice.events("recording_finalize");
    expect([finalize.session_id, finalize.bytes]).toEqual([stored.id, chunks[0].bytes + chunks[1].bytes]);
    await context.close();
  } finally {
    // Children of the killed browser go on writing into the profile until they notice it is gone.
    await expect.poll(() => browserProcesses(profile), { timeout: 30_000 }).toBe(0);
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
});
