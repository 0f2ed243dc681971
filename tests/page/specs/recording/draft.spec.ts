// The unfinished session across a reload, its end at sign-out, and what the submit asks first.
import { expect, test } from "../../fixtures";
import { recordFor, recordStatus, startRecording, statusLine, stopRecording } from "./helpers";

const draft = () => sessionStorage.getItem("ts_recording_session_id");

test("after a reload a ready recording is finalized without recording again", async ({ page, openPage, devservice }) => {
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await stopRecording(page);
  const sessionId = await page.evaluate(draft);
  expect(sessionId).not.toBeNull();
  expect(await page.evaluate(() => sessionStorage.getItem("ts_recording_ready"))).toBe("1");

  await page.reload();
  await expect(statusLine(page)).toHaveText("Найдена незавершённая запись. Можно сразу запустить транскрибацию без повторной записи.");
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "ok");
  await expect(recordStatus(page)).toContainText("Запись готова.");
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  const finalizes = (await devservice.requests("/api/recordings/")).filter((request) => request.path.endsWith("/finalize"));
  expect(finalizes.map((request) => [request.path, request.status, request.recording_access_token])).toEqual([
    [`/api/recordings/${sessionId}/finalize`, 200, true],
  ]);
  expect(await page.evaluate(draft)).toBeNull();
});

test("a recording lost to a reload comes back as a session that is not ready", async ({ page, openPage }) => {
  await openPage();
  await startRecording(page);
  await page.reload();
  await expect(statusLine(page)).toHaveText(
    "Найдена незавершённая запись, но последний фрагмент ещё не подготовлен. Дождитесь статуса готовности или запишите встречу заново.",
  );
  await expect(recordStatus(page)).toHaveText("Сохраняем и расшифровываем фрагменты встречи...");
  await expect(page.locator("#tsStartBtn")).toBeDisabled();
  await expect(page.locator("#tsRecordStart")).toBeEnabled();
});

test("a stored count that is not a number is read as 0", async ({ page, openPage }) => {
  await openPage();
  await page.evaluate(() => {
    sessionStorage.setItem("ts_recording_session_id", "rec_x");
    sessionStorage.setItem("ts_recording_access_token", "token");
    sessionStorage.setItem("ts_recording_ready", "1");
    sessionStorage.setItem("ts_recording_uploaded_chunks", "many");
    sessionStorage.setItem("ts_recording_kind", " VIDEO ");
  });
  await page.reload();
  await expect(page.locator("#tsChunkStatus")).toHaveText("Фрагментов отправлено: 0 • Последний фрагмент сохранён");
  expect(await page.evaluate(() => [sessionStorage.getItem("ts_recording_uploaded_chunks"), sessionStorage.getItem("ts_recording_kind")])).toEqual([
    "0",
    "video",
  ]);
});

test("signing out while recording abandons the session", async ({ page, openPage, devservice }) => {
  const { token } = await devservice.signIn("rec@quillo.test");
  await openPage({ token });
  await startRecording(page);
  await recordFor(page);
  await page.locator("#tsLogoutBtn").click();
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
  await expect(page.locator("#tsRecordDot")).toBeHidden();
  // The stop flow that was under way ends quietly: no stop request for a forgotten session.
  await page.waitForTimeout(1000);
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
  expect(await page.evaluate(draft)).toBeNull();
  expect(await devservice.events("recording_stop")).toEqual([]);
  const late = (await devservice.requests("/api/recordings/")).filter((request) => !request.path.endsWith("/start"));
  expect(late).toEqual([]);
});

test("a submit asks for a recording first, and a pending summary is polled for", async ({ page, openPage, devservice }) => {
  const { token } = await devservice.signIn("rec@quillo.test");
  await devservice.configure({ summary_delay_ms: 1500 });
  await openPage({ token });
  await page.locator("#tsForm").evaluate((form: HTMLFormElement) => form.requestSubmit());
  await expect(statusLine(page)).toHaveText("Сначала запишите встречу.");

  await startRecording(page);
  await recordFor(page);
  await stopRecording(page);
  await page.locator("#tsStartBtn").click();
  await expect(statusLine(page)).toHaveText("Текст уже готов. Формируем саммари в фоне...");
  await expect(statusLine(page)).toHaveText("Готово ✅", { timeout: 15_000 });
  await expect(page.locator("#tsSummary")).not.toHaveText("");
});
