import { expect, test } from "../../fixtures";
import { statusLine } from "./helpers";
import { openWorkflowProbe } from "./probe";
import type { WorkflowProbe } from "./probe-entry";

/** A finished recording straight through the service API, as the recorder would upload it. */
async function finishedRecording(url: string, token: string): Promise<Record<string, unknown>> {
  const auth = { Authorization: `Bearer ${token}` };
  const json = { ...auth, "Content-Type": "application/json" };
  const post = async (path: string, init: RequestInit) => {
    const answer = await fetch(url + path, { method: "POST", ...init });
    if (!answer.ok) throw new Error(`${path}: ${answer.status} ${await answer.text()}`);
    return answer.json();
  };
  const { session_id: id } = await post("/api/recordings/start", { headers: json, body: JSON.stringify({ mode: "audio" }) });
  const form = new FormData();
  form.append("file", new Blob([new Uint8Array(4096)], { type: "audio/webm" }), "chunk-0.webm");
  form.append("chunk_index", "0");
  await post(`/api/recordings/${id}/chunk`, { headers: auth, body: form });
  await post(`/api/recordings/${id}/stop`, { headers: auth });
  return post(`/api/recordings/${id}/finalize`, { headers: json, body: JSON.stringify({ send_email: false, send_audio: false }) });
}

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
