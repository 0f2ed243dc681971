// Runs and summary polls whose answers land after the user moved on: they write only where they
// still belong.
import type { Page } from "@playwright/test";
import { answerRead, heldRequest, holdPageClock, watchAnswers } from "../../waits";
import { expect, test } from "../../fixtures";
import { cardTitle, chooseFile, chooseFileMode, silentWav, statusLine, submit } from "./helpers";
import { finishedRecording, openWorkflowProbe } from "./probe";
import type { WorkflowProbe } from "./probe-entry";

const bar = (page: Page) => page.locator("#tsBar");

for (const choice of ["wait", "background"] as const) {
  test(`a signed-in ${choice === "wait" ? "foreground" : "background"} run answered after sign-out writes nothing`, async ({ page, openPage, devservice }) => {
    const user = await devservice.signIn("leaver@quillo.test");
    await openPage({ token: user.token });
    await page.locator('.ts__toggleBtn[data-mode="link"]').click();
    await page.locator("#tsLink").fill("https://media.example/left-behind");
    const held = await devservice.fault({ method: "POST", path: "/api/transcribe/link", hold: true, count: 1 });
    await submit(page, choice);
    await heldRequest(devservice, "/api/transcribe/link");
    await page.locator("#tsLogoutBtn").click();
    await expect(statusLine(page)).toHaveText("Вы вышли");

    await devservice.release(held);
    // The run is over once its bar is empty again.
    await expect(bar(page)).toHaveAttribute("style", /width: 0%/);
    await expect(statusLine(page)).toHaveText("Вы вышли");
    await expect(page.locator("#tsText")).toHaveValue("");
    expect(await page.evaluate(() => localStorage.getItem("ts_history"))).toBeNull();
    await page.locator('.ts__tab[data-tab="history"]').click();
    await expect(page.locator("#tsHistoryEmpty")).toBeVisible();
    expect(await devservice.requests("/api/jobs/")).toEqual([]);
  });
}

const wav = { name: "slow.wav", mimeType: "audio/wav", buffer: silentWav(2) };

const REDRAWS = [
  { name: "a language switch", redraw: (page: Page) => page.locator('.ts__langbtn[data-lang="en"]').click(), working: /^(Uploading|Processing) the file$/ },
  { name: "pressing «Файл» again", redraw: (page: Page) => chooseFileMode(page), working: /^(Загружаем|Обрабатываем) файл$/ },
];

for (const { name, redraw, working } of REDRAWS) {
  test(`${name} during an upload keeps the card uploading, never ready`, async ({ page, openPage, devservice }) => {
    await openPage();
    await chooseFileMode(page);
    await chooseFile(page, wav);
    await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
    const held = await devservice.fault({ path: "/api/transcribe/file", hold: true, count: 1 });
    await submit(page);
    await heldRequest(devservice, "/api/transcribe/file");
    await redraw(page);
    // Uploading, or processing once 1.4 s have passed: the run still owns the card.
    await expect(cardTitle(page)).toHaveText(working);
    await expect(page.locator("#tsFileName")).toHaveText("slow.wav");
    await devservice.release(held);
    await expect(statusLine(page)).toHaveText(/^(Готово|Done) ✅$/);
  });
}

test("the background hand-off draws no card once the run's file is no longer the chosen one", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("handoff@quillo.test");
  await openPage({ token: user.token });
  await chooseFileMode(page);
  await chooseFile(page, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  const held = await devservice.fault({ path: "/api/transcribe/file", hold: true, count: 1 });
  await submit(page, "background");
  await heldRequest(devservice, "/api/transcribe/file");
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await expect(page.locator("#tsFileCard")).toBeHidden();

  await devservice.release(held);
  await expect(statusLine(page)).toHaveText("Транскрибация запущена в фоне. Можно закрыть сайт, результат придёт на почту.");
  await expect(page.locator("#tsFileCard")).toBeHidden();
});

const showRecording = (page: Page, answer: Record<string, unknown>) =>
  page.evaluate(
    (finalized) =>
      (window as unknown as { workflowProbe: WorkflowProbe }).workflowProbe.showFinishedRun({ mode: "recording", sendEmail: false, sendAudio: false }, finalized),
    answer,
  );

const PLACEHOLDER = "Тезисное саммари появится здесь.";

const MOVES = [
  { name: "the result is cleared", move: (page: Page) => page.locator("#tsClearBtn").click(), summary: PLACEHOLDER, status: null },
  {
    name: "another history entry is opened",
    move: async (page: Page) => {
      await page.locator('.ts__tab[data-tab="history"]').click();
      await page.locator("#tsHistoryList .ts__item").filter({ hasText: "Иван" }).last().click();
    },
    summary: "another lesson",
    status: null,
  },
  { name: "the user signs out", move: (page: Page) => page.locator("#tsLogoutBtn").click(), summary: PLACEHOLDER, status: "Вы вышли" },
];

for (const { name, move, summary, status } of MOVES) {
  test(`a summary poll in flight when ${name} draws nothing`, async ({ page, devservice }) => {
    await devservice.reset();
    await devservice.configure({ summary_delay_ms: 60_000 });
    const user = await devservice.signIn("poller@quillo.test");
    // Another stored transcription to open, with a summary of its own.
    const other = await fetch(`${devservice.url}/api/transcribe/link`, {
      method: "POST",
      headers: { Authorization: `Bearer ${user.token}`, "Content-Type": "application/json" },
      body: JSON.stringify({ url: "https://media.example/another-lesson", send_email: false, send_audio: false, background: false }),
    }).then((answer) => answer.json());
    await devservice.fault({ method: "GET", path: "/api/history", status: 200, body: JSON.stringify({ items: [{ ...other, id: other.transcript_id, title: "Иван", summary: "another lesson" }] }) });
    await watchAnswers(page);
    await openWorkflowProbe(page, devservice.url, user.token);
    const answer = await finishedRecording(devservice.url, user.token);
    const poll = `/api/history/${answer.transcript_id}`;
    // The poll in flight finds the summary, but only answers once the user has moved on.
    const held = await devservice.fault({ method: "GET", path: poll, status: 200, body: '{"summary":"late summary"}', hold: true, count: 1 });
    await showRecording(page, answer);
    await expect(statusLine(page)).toHaveText("Текст уже готов. Формируем саммари в фоне...");
    await heldRequest(devservice, poll);
    await move(page);

    await devservice.release(held);
    await answerRead(page, poll);
    await expect(page.locator("#tsSummary")).toHaveText(summary);
    if (status) await expect(statusLine(page)).toHaveText(status);
    // The promise of a summary is taken down with the result it was made for.
    else await expect(page.locator("#tsActionStatus")).toBeHidden();
  });
}

test("a recording's pending summary is not polled for over a history entry opened meanwhile", async ({ page, devservice }) => {
  await devservice.reset();
  await devservice.configure({ summary_delay_ms: 60_000 });
  const user = await devservice.signIn("between@quillo.test");
  await page.clock.install();
  await openWorkflowProbe(page, devservice.url, user.token);
  const answer = await finishedRecording(devservice.url, user.token);
  const poll = `/api/history/${answer.transcript_id}`;
  // The page's clock alone drives the ticks.
  await holdPageClock(page);
  const shown = showRecording(page, answer);
  await page.clock.runFor(240);
  await shown;
  await expect(statusLine(page)).toHaveText("Текст уже готов. Формируем саммари в фоне...");
  await expect.poll(async () => (await devservice.requests(poll)).map((request) => request.status)).toEqual([200]);
  await page.locator('.ts__tab[data-tab="history"]').click();
  await page.locator("#tsHistoryList .ts__item").first().click();

  await page.clock.runFor(4_000);
  // The next tick finds its result gone: the polling ends, and its promise with it.
  await expect(page.locator("#tsActionStatus")).toBeHidden();
  await page.clock.runFor(8_000);
  expect((await devservice.requests(poll)).length).toBe(1);
});

test("a signed-out user's recording with a pending summary ends as done, with no promise", async ({ page, devservice }) => {
  await devservice.reset();
  await openWorkflowProbe(page, devservice.url, "");
  await showRecording(page, { transcript_id: "tr_guest", text: "[00:00] Иван: Привет.", summary: "", summary_pending: true });
  await expect(page.locator("#tsText")).toHaveValue("[00:00] Иван: Привет.");
  await expect(statusLine(page)).toHaveText("Готово ✅");
});
