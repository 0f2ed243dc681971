import { expect, test } from "../../fixtures";
import { statusLine } from "./helpers";
import { finishedRecording, openWorkflowProbe } from "./probe";
import type { WorkflowProbe } from "./probe-entry";

test("a summary stored 10 s after the run is picked up by the poll at 12 s", async ({ page, devservice }) => {
  await devservice.reset();
  await devservice.configure({ summary_delay_ms: 10_000 });
  const user = await devservice.signIn("sam@quillo.test");
  await openWorkflowProbe(page, devservice.url, user.token);
  const answer = await finishedRecording(devservice.url, user.token);
  expect(answer.summary_pending).toBe(true);

  await page.evaluate(
    (finalized) =>
      (window as unknown as { workflowProbe: WorkflowProbe }).workflowProbe.showFinishedRun(
        { mode: "recording", sendEmail: false, sendAudio: false },
        finalized,
      ),
    answer,
  );
  await expect(statusLine(page)).toHaveText("Текст уже готов. Формируем саммари в фоне...");
  await expect(page.locator("#tsSummary")).toHaveText("Тезисное саммари появится здесь.");
  await expect(statusLine(page)).toHaveText("Готово ✅", { timeout: 20_000 });
  await expect(page.locator("#tsSummary")).not.toHaveText("Тезисное саммари появится здесь.");

  const polls = (await devservice.requests(`/api/history/${answer.transcript_id}`)).map((request) => Date.parse(request.at));
  expect(polls.length).toBe(4);
  // Three 4 s intervals, measured where the requests arrive: allow for their transit jitter.
  expect(polls[3] - polls[0]).toBeGreaterThanOrEqual(11_500);
  // Polling has stopped: no further request comes.
  await page.waitForTimeout(4500);
  expect((await devservice.requests(`/api/history/${answer.transcript_id}`)).length).toBe(4);
});
