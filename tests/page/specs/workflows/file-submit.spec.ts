import { holdPageClock } from "../../waits";
import { expect, test } from "../../fixtures";
import { cardTitle, chooseFile, chooseFileMode, silentWav, statusLine, submit } from "./helpers";

const wav = { name: "tone.wav", mimeType: "audio/wav", buffer: silentWav(2) };

test("a finished foreground file run: card ready with the finished hint, result shown, bar empty", async ({ page, openPage, devservice }) => {
  await openPage();
  await chooseFileMode(page);
  await chooseFile(page, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsFileHint")).toHaveText("Транскрибация завершена. Ниже уже доступны текст и саммари.");
  await expect(page.locator("#tsText")).toHaveValue(/^\[00:00\] Иван: Расшифровка «tone\.wav», 32044 байт\.\n\n\[\d{2}:\d{2}\] \S+: /);
  await expect(page.locator("#tsDemoResult")).toBeHidden();
  await expect(page.locator("#tsClearBtn")).toBeVisible();
  await expect(page.locator("#tsMediaLink")).toBeVisible();
  await expect(page.locator("#tsMediaLink")).toHaveAttribute("rel", "noopener noreferrer");
  await expect(page.locator("#tsMediaLink")).toHaveAttribute("target", "_blank");
  await expect(page.locator("#tsBar")).toHaveAttribute("style", /width: 0%/);
  const requests = await devservice.requests("/api/transcribe/file");
  expect(requests.map((request) => [request.status, request.authorization])).toEqual([[200, false]]);

  // Clear empties the result, the link field, the file and its card.
  await page.locator("#tsClearBtn").click();
  await expect(page.locator("#tsText")).toHaveValue("");
  await expect(page.locator("#tsSummary")).toHaveText("Тезисное саммари появится здесь.");
  await expect(page.locator("#tsDemoResult")).toBeVisible();
  await expect(page.locator("#tsFileCard")).toBeHidden();
  await expect(page.locator("#tsMediaLink")).toBeHidden();
});

test("submitting without a file asks for one and offers nothing", async ({ page, openPage }) => {
  await openPage();
  await chooseFileMode(page);
  await page.locator("#tsStartBtn").click();
  await expect(statusLine(page)).toHaveText("Выберите файл");
  await expect(page.locator("#tsFileHint")).toHaveText("Сначала выберите аудио или видео файл.");
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "true");
});

test("a refused or dropped upload explains itself in the notice dialog", async ({ page, openPage, devservice }) => {
  const note =
    "Большие файлы могут упираться в ограничение прокси или сетевой разрыв до начала транскрибации. Попробуйте отправить файл ещё раз. Если ошибка повторяется, войдите по email, закройте другие загрузки и при необходимости сожмите файл или разделите его на части. (31 KB)";
  await openPage();
  await chooseFileMode(page);
  await chooseFile(page, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  for (const fault of [{ status: 413 }, { drop: true }]) {
    await devservice.clearFaults();
    await devservice.fault({ path: "/api/transcribe/file", ...fault });
    await submit(page);
    await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "false");
    await expect(page.locator("#tsNoticeTitle")).toHaveText("Файл слишком большой для загрузки через браузер");
    await expect(page.locator("#tsNoticeNote")).toHaveText(note);
    await expect(cardTitle(page)).toHaveText("Файл не принят");
    await expect(page.locator("#tsNoticeAction")).toHaveText("Регистрация");
    await page.locator("#tsNoticeAction").click();
    await expect(statusLine(page)).toHaveText(note);
    await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
    await expect(page.locator("#tsAssistantTitle")).toHaveText("Похоже на сетевой обрыв");
    await page.locator("#tsModal [data-close]").first().click();
  }
});

test("an answer that is not JSON ends on the status line, not in an uncaught error", async ({ page, openPage, devservice }) => {
  const uncaught: string[] = [];
  page.on("pageerror", (error) => uncaught.push(error.message));
  await openPage();
  await chooseFileMode(page);
  await chooseFile(page, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await devservice.fault({ path: "/api/transcribe/file", status: 200, body: "<html>proxy</html>" });
  await submit(page);
  await expect(statusLine(page)).toHaveText(/^Ошибка: .+/);
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "error");
  await expect(cardTitle(page)).toHaveText("Файл не принят");
  expect(uncaught).toEqual([]);
});

test("a failed upload right after a fast answer keeps the error card past the processing switch", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  await chooseFileMode(page);
  await chooseFile(page, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await devservice.fault({ path: "/api/transcribe/file", status: 413 });
  await submit(page);
  await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "false");
  await page.clock.runFor(3000);
  await expect(cardTitle(page)).toHaveText("Файл не принят");
});

test("a background file run keeps the card processing while and after the job runs", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("fay@quillo.test");
  await openPage({ token: user.token });
  await devservice.configure({ job_delay_ms: 4500 });
  await chooseFileMode(page);
  await chooseFile(page, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await submit(page, "background");
  await expect(statusLine(page)).toHaveText("Транскрибация запущена в фоне. Можно закрыть сайт, результат придёт на почту.");
  await expect(cardTitle(page)).toHaveText("Обрабатываем файл");
  await expect(page.locator("#tsBar")).toHaveAttribute("style", /width: 0%/);
  await expect(statusLine(page)).toHaveText("Фоновая транскрибация завершена. Результат уже на экране и отправлен на почту ✅");
  await expect(page.locator("#tsText")).toHaveValue(/tone\.wav/);
  await expect(cardTitle(page)).toHaveText("Обрабатываем файл");
  expect((await devservice.requests("/api/transcribe/file")).map((request) => request.authorization)).toEqual([true]);
});

test("a single upload still running after 1.4 s moves the card from uploading to processing", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  await chooseFileMode(page);
  await chooseFile(page, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  // The page's clock stands still while the card is read, and the upload is answered only after.
  const held = await devservice.fault({ path: "/api/transcribe/file", hold: true, count: 1 });
  await holdPageClock(page);
  await submit(page);
  await expect(cardTitle(page)).toHaveText("Загружаем файл");
  await expect(page.locator("#tsFileHint")).toHaveText(
    "Файл отправляется на сервер. Не закрывайте вкладку, пока не появится следующий статус.",
  );
  await page.clock.runFor(1_399);
  await expect(cardTitle(page)).toHaveText("Загружаем файл");
  await page.clock.runFor(1);
  await expect(cardTitle(page)).toHaveText("Обрабатываем файл");
  await page.clock.resume();
  await devservice.release(held);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
});
