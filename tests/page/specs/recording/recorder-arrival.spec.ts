// The recorder is a file the page fetches after its first frame, even to bring back a stored
// recording: a press that comes before it waits for it, and a file that fails to arrive is said and
// asked for again at the next need.
import type { Route } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { I18N } from "../../dictionaries";
import { recordFor, recordStatus, startRecording, statusLine, stopRecording, storedRecordings } from "./helpers";

test.describe.configure({ timeout: 120_000 });

const isRecorder = (url: URL) => url.pathname === "/recorder.js";

test("the recorder is asked for only once the page's first frame is drawn", async ({ page, openPage }) => {
  // The first animation frame's callbacks run as that frame is made, before anything waits on it.
  await page.addInitScript(() => requestAnimationFrame(() => performance.mark("first-frame")));
  await openPage();
  const timing = async () =>
    page.evaluate(() => ({
      framed: performance.getEntriesByName("first-frame")[0]?.startTime,
      asked: performance.getEntriesByType("resource").find((entry) => entry.name.includes("/recorder.js"))?.startTime,
    }));
  await expect.poll(async () => (await timing()).asked).toBeDefined();
  const { framed, asked } = await timing();
  expect(framed).toBeDefined();
  expect(asked!).toBeGreaterThan(framed!);
});

test("inside the app the panel speaks of the app and holds video back before the recorder arrives", async ({ page, openPage }) => {
  await page.addInitScript(() => Object.assign(window, { __QUILLO_DESKTOP__: { systemSound: "", screenCast: false } }));
  let asked: () => void = () => undefined;
  const recorderAsked = new Promise<void>((resolve) => (asked = resolve));
  // The recorder never arrives: what shows is the page's own drawing.
  await page.route(isRecorder, () => asked());
  await openPage();
  await recorderAsked;
  await expect(page.locator("#tsRecordHint")).toHaveText(I18N.ru.record_hint_app);
  await expect(page.locator('input[name="tsRecordKind"][value="video"]')).toBeDisabled();
  await expect(page.locator("#tsRecordVideoUnavailable")).toBeVisible();
});

test("a start pressed before the recorder has arrived waits for it, then records", async ({ page, openPage, devservice }) => {
  let release: () => void = () => undefined;
  const held = new Promise<void>((resolve) => (release = resolve));
  let asked: () => void = () => undefined;
  const recorderAsked = new Promise<void>((resolve) => (asked = resolve));
  await page.route(isRecorder, async (route) => {
    asked();
    await held;
    await route.continue();
  });
  await openPage();
  await recorderAsked;
  await page.locator("#tsRecordStart").click();
  expect(await devservice.requests("/api/recordings/start")).toEqual([]);

  release();
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...", { timeout: 20_000 });
  await recordFor(page);
  await stopRecording(page);
});

test("a recorder that cannot arrive at start-up is said; the next press loads it and brings the stored recording back first", async ({ page, openPage }) => {
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await stopRecording(page);
  await expect.poll(() => storedRecordings(page)).toEqual([expect.objectContaining({ ready: true, queued: [] })]);

  const refuse = (route: Route) => route.abort("internetdisconnected");
  await page.route(isRecorder, refuse);
  await page.reload();
  await expect(statusLine(page)).toHaveText(I18N.ru.err_recorder_unavailable);
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "error");
  await expect(recordStatus(page)).toHaveText(I18N.ru.record_idle);

  // The start clears the recording's log, so its steps are read where the page writes them too.
  const steps: string[] = [];
  page.on("console", (message) => {
    const step = /^\[meeting-diagnostic\] .*\bcode: (\w+)/.exec(message.text());
    if (step) steps.push(step[1]);
  });
  await page.unroute(isRecorder, refuse);
  await startRecording(page);
  await expect.poll(() => steps.slice(0, 2)).toEqual(["recording_recovered", "recording_session_started"]);
  await recordFor(page);
  await stopRecording(page);
});
