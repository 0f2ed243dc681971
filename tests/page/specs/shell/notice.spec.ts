import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { openProbePage, type ProbeWindow } from "./probe";

type PromptWindow = ProbeWindow & { answers: string[] };

/** Opens a prompt whose answer is collected into `window.answers`. */
function openPrompt(page: Page, title: string, note: string, actionLabel?: string): Promise<void> {
  return page.evaluate(
    ([t, n, a]) => {
      const w = window as unknown as PromptWindow;
      w.answers ??= [];
      void w.shellProbe.showNoticePrompt(t, n, a).then((answer) => w.answers.push(answer));
    },
    [title, note, actionLabel] as const,
  );
}

const answers = (page: Page) => page.evaluate(() => (window as unknown as PromptWindow).answers);

test("the notice dialog closes only by its buttons and answers which one", async ({ page, devservice }) => {
  await openProbePage(page, devservice.url);
  const modal = page.locator("#tsNoticeModal");
  await expect(modal).toHaveAttribute("aria-hidden", "true");

  await openPrompt(page, "Не удалось обработать ссылку", "Попробуйте другую ссылку.", "Загрузить файл");
  await expect(modal).toHaveAttribute("aria-hidden", "false");
  await expect(page.locator("#tsNoticeTitle")).toHaveText("Не удалось обработать ссылку");
  await expect(page.locator("#tsNoticeNote")).toHaveText("Попробуйте другую ссылку.");
  await expect(page.locator("#tsNoticeAction")).toBeVisible();
  await expect(page.locator("#tsNoticeAction")).toHaveText("Загрузить файл");

  await page.mouse.click(5, 5);
  await page.keyboard.press("Escape");
  await expect(modal).toHaveAttribute("aria-hidden", "false");
  expect(await answers(page)).toEqual([]);

  await page.locator("#tsNoticeAction").click();
  await expect(modal).toHaveAttribute("aria-hidden", "true");
  await expect.poll(() => answers(page)).toEqual(["action"]);

  await openPrompt(page, "Запись", "Только микрофон.");
  await expect(page.locator("#tsNoticeAction")).toBeHidden();
  await expect(page.locator("#tsNoticeAction")).toHaveText("");
  await page.locator("#tsNoticeOk").click();
  await expect(modal).toHaveAttribute("aria-hidden", "true");
  await expect.poll(() => answers(page)).toEqual(["action", "ok"]);
});

test("notice texts are shown as plain text", async ({ page, devservice }) => {
  await openProbePage(page, devservice.url);
  await openPrompt(page, "<b>bold</b>", "<img src=x onerror=alert(1)>");
  await expect(page.locator("#tsNoticeTitle")).toHaveText("<b>bold</b>");
  await expect(page.locator("#tsNoticeTitle b")).toHaveCount(0);
  await expect(page.locator("#tsNoticeNote img")).toHaveCount(0);
});

test("a second prompt answers the open one with ok, so its caller is not left waiting", async ({ page, devservice }) => {
  await openProbePage(page, devservice.url);
  await openPrompt(page, "Первый", "Первая заметка", "Действие");
  await openPrompt(page, "Второй", "Вторая заметка");
  await expect.poll(() => answers(page)).toEqual(["ok"]);
  await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "false");
  await expect(page.locator("#tsNoticeTitle")).toHaveText("Второй");
  await page.locator("#tsNoticeOk").click();
  await expect.poll(() => answers(page)).toEqual(["ok", "ok"]);
});
