import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { cardTitle, chooseFile, chooseFileMode, silentWav, statusLine } from "./helpers";

const fileCount = (page: Page) => page.locator("#tsFile").evaluate((input: HTMLInputElement) => input.files?.length ?? 0);

test("a WAV file is probed for its duration and the card ends ready", async ({ page, openPage }) => {
  await openPage();
  await chooseFileMode(page);
  await chooseFile(page, { name: "tone.wav", mimeType: "audio/wav", buffer: silentWav(2) });
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await expect(page.locator("#tsFileCard")).toHaveAttribute("data-tone", "ok");
  await expect(page.locator("#tsFileName")).toHaveText("tone.wav");
  await expect(page.locator("#tsFileMeta")).toHaveText("Размер: 31 KB • Длительность: 0:02");
  await expect(page.locator("#tsFname")).toHaveText("tone.wav (31 KB)");
  await expect(statusLine(page)).toHaveText("Файл загружен в форму. Нажмите кнопку ниже, чтобы начать транскрибацию.");

  // A language switch redraws the card; leaving file mode drops the file and its card.
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await expect(cardTitle(page)).toHaveText("Ready to transcribe");
  await expect(page.locator("#tsFileMeta")).toHaveText("Size: 31 KB • Duration: 0:02");
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await expect(page.locator("#tsFileCard")).toBeHidden();
  expect(await fileCount(page)).toBe(0);
});

test("an unreadable media file keeps an unknown duration and is still accepted", async ({ page, openPage }) => {
  await openPage();
  await chooseFileMode(page);
  await chooseFile(page, { name: "noise.mp3", mimeType: "audio/mpeg", buffer: Buffer.alloc(3000, 9) });
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await expect(page.locator("#tsFileMeta")).toHaveText("Размер: 2.9 KB • Длительность: не определена");
});

test("files that are not audio or video, or are empty, are refused and the input emptied", async ({ page, openPage }) => {
  await openPage();
  await chooseFileMode(page);
  const cases = [
    { file: { name: "notes.txt", mimeType: "text/plain", buffer: Buffer.from("hello") }, hint: "Поддерживаются только аудио и видео файлы.", status: "Поддерживаются только аудио и видео файлы." },
    { file: { name: "blob.qqq", mimeType: "", buffer: Buffer.from("data") }, hint: "Поддерживаются только аудио и видео файлы.", status: "Поддерживаются только аудио и видео файлы." },
    { file: { name: "empty.mp3", mimeType: "audio/mpeg", buffer: Buffer.alloc(0) }, hint: "Файл пустой. Выберите файл с данными и попробуйте снова.", status: "Пустой файл нельзя отправить" },
  ];
  for (const { file, hint, status } of cases) {
    await chooseFile(page, file);
    await expect(page.locator("#tsFileHint"), file.name).toHaveText(hint);
    await expect(cardTitle(page)).toHaveText("Файл не принят");
    await expect(page.locator("#tsFileCard")).toHaveAttribute("data-tone", "error");
    await expect(statusLine(page)).toHaveText(status);
    await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "error");
    expect(await fileCount(page), file.name).toBe(0);
  }
});

test("a second choice made while the first probe runs: only the second file is ever drawn after it", async ({ page, openPage }) => {
  await openPage();
  await chooseFileMode(page);
  const wav = silentWav(3).toString("base64");
  const namesAfterSecond = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const input = document.querySelector<HTMLInputElement>("#tsFile")!;
    const names: string[] = [];
    const pick = (name: string) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], name, { type: "audio/wav" }));
      input.files = transfer.files;
      input.dispatchEvent(new Event("change"));
    };
    pick("first.wav");
    new MutationObserver(() => names.push(document.querySelector("#tsFileName")!.textContent ?? "")).observe(
      document.querySelector("#tsFileCard")!,
      { subtree: true, childList: true, characterData: true },
    );
    pick("second.wav");
    // Both probes settle well within this time.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return names;
  }, wav);
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await expect(page.locator("#tsFileName")).toHaveText("second.wav");
  expect(namesAfterSecond.length).toBeGreaterThan(0);
  expect(namesAfterSecond.filter((name) => name === "first.wav")).toEqual([]);
});

test("dropping files on the zone uses the first one", async ({ page, openPage }) => {
  await openPage();
  await chooseFileMode(page);
  const transfer = await page.evaluateHandle(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(2048)], "dropped.mp3", { type: "audio/mpeg" }));
    data.items.add(new File([new Uint8Array(10)], "other.mp3", { type: "audio/mpeg" }));
    return data;
  });
  await page.locator("#tsDrop").dispatchEvent("dragenter", { dataTransfer: transfer });
  await expect(page.locator("#tsDrop")).toHaveCSS("border-color", "rgba(94, 234, 212, 0.7)");
  await page.locator("#tsDrop").dispatchEvent("drop", { dataTransfer: transfer });
  await expect(page.locator("#tsDrop")).toHaveCSS("border-color", "rgba(94, 234, 212, 0.25)");
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await expect(page.locator("#tsFileName")).toHaveText("dropped.mp3");
  await expect(page.locator("#tsFileMeta")).toContainText("Размер: 2 KB");
});
