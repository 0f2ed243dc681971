// Identifiers from the service go into request paths escaped: "../history" names an entry, never
// another endpoint that would receive the token.
import { writeFileSync } from "node:fs";
import { expect, test } from "../../fixtures";
import { openWorkflowProbe } from "../workflows/probe";
import type { WorkflowProbe } from "../workflows/probe-entry";
import { chooseFile, chooseFileMode, statusLine, submit } from "../workflows/helpers";

const json = (value: unknown) => JSON.stringify(value);

test("a history entry's id is one escaped segment of the resend path", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("paths@quillo.test");
  await devservice.fault({ method: "GET", path: "/api/history", status: 200, body: json({ items: [{ id: "../me", title: "Чужой путь", text: "Иван: привет." }] }) });
  await openPage({ token: user.token });
  await page.locator('.ts__tab[data-tab="history"]').click();
  await page.locator("#tsHistoryList .ts__item").click();
  await page.locator("#tsSendEmail").check();
  await page.locator("#tsResendBtn").click();
  await expect(statusLine(page)).toHaveText(/^Транскрибация готова, но письмо не отправилось: /);
  expect((await devservice.requests("/api/history/")).map((request) => `${request.method} ${request.path}`)).toEqual(["POST /api/history/..%2Fme/email"]);
  expect((await devservice.requests("/api/me")).filter((request) => request.method === "POST")).toEqual([]);
});

test("a job id is one escaped segment of the job path", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("jobs@quillo.test");
  await openPage({ token: user.token });
  await devservice.fault({ method: "POST", path: "/api/transcribe/link", status: 200, body: json({ job_id: "../history" }), count: 1 });
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/job");
  await submit(page, "background");
  await expect(statusLine(page)).toHaveText(/^Фоновая транскрибация завершилась с ошибкой/);
  expect((await devservice.requests("/api/jobs/")).map((request) => request.path)).toEqual(["/api/jobs/..%2Fhistory"]);
});

test("an upload id is one escaped segment of the chunk path", async ({ page, openPage, devservice }) => {
  await openPage();
  await devservice.fault({ method: "POST", path: "/api/file-uploads/start", status: 200, body: json({ upload_id: "../../history", total_chunks: 3 }), count: 1 });
  await chooseFileMode(page);
  const path = test.info().outputPath("big.mp3");
  writeFileSync(path, new Uint8Array(24 * 1024 * 1024).fill(7));
  await chooseFile(page, path);
  await submit(page);
  await expect(statusLine(page)).toHaveText(/^Ошибка: /);
  const sent = (await devservice.requests("/")).map((request) => request.path).filter((each) => each.endsWith("/chunk"));
  expect(sent.length).toBeGreaterThan(0);
  expect(new Set(sent)).toEqual(new Set(["/api/file-uploads/..%2F..%2Fhistory/chunk"]));
});

test("a transcript id is one escaped segment of the summary poll", async ({ page, devservice }) => {
  await devservice.reset();
  const user = await devservice.signIn("poll.paths@quillo.test");
  await openWorkflowProbe(page, devservice.url, user.token);
  await page.evaluate(
    (answer) => (window as unknown as { workflowProbe: WorkflowProbe }).workflowProbe.showFinishedRun({ mode: "recording", sendEmail: false, sendAudio: false }, answer),
    { transcript_id: "../history", text: "Иван: привет.", summary_pending: true },
  );
  await expect.poll(async () => (await devservice.requests("/api/history/")).map((request) => request.path)).toContain("/api/history/..%2Fhistory");
});
