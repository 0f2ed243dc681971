import { holdPageClock } from "../../waits";
import { expect, test } from "../../fixtures";
import { statusLine } from "./helpers";
import { finishedRecording, openWorkflowProbe } from "./probe";
import type { WorkflowProbe } from "./probe-entry";

test("a summary that is stored by the fourth poll is picked up then, 12 s after the first, and polling stops", async ({ page, devservice }) => {
  await devservice.reset();
  // The service has the summary at once; the faults below hide it from the first three polls.
  await devservice.configure({ summary_delay_ms: 0 });
  const user = await devservice.signIn("sam@quillo.test");
  await page.clock.install();
  await openWorkflowProbe(page, devservice.url, user.token);
  const finalized = await finishedRecording(devservice.url, user.token);
  const poll = `/api/history/${finalized.transcript_id}`;
  // The summary is still being written for the first three polls; the page's clock drives the ticks.
  await devservice.fault({ method: "GET", path: poll, status: 200, body: '{"summary":""}', count: 3 });
  await holdPageClock(page);
  const shown = page.evaluate(
    (answer) =>
      (window as unknown as { workflowProbe: WorkflowProbe }).workflowProbe.showFinishedRun(
        { mode: "recording", sendEmail: false, sendAudio: false },
        answer,
      ),
    { ...finalized, summary: "", summary_pending: true },
  );
  // The bar's finish waits 240 ms of the page's time before the result is drawn.
  await page.clock.runFor(240);
  await shown;
  await expect(statusLine(page)).toHaveText("Текст уже готов. Формируем саммари в фоне...");
  await expect(page.locator("#tsSummary")).toHaveText("Тезисное саммари появится здесь.");
  const polls = async () => (await devservice.requests(poll)).length;
  for (const count of [1, 2, 3]) {
    await expect.poll(polls).toBe(count);
    await expect(page.locator("#tsSummary")).toHaveText("Тезисное саммари появится здесь.");
    await page.clock.runFor(4_000);
  }
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsSummary")).not.toHaveText("Тезисное саммари появится здесь.");
  expect(await polls()).toBe(4);
  // Polling has stopped: no tick asks again.
  await page.clock.runFor(12_000);
  expect(await polls()).toBe(4);
});
