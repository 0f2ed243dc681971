import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { showTranscript, statusLine } from "./helpers";

const caret = (page: Page) =>
  page.locator("#tsAiPrompt").evaluate((area: HTMLTextAreaElement) => [area.selectionStart, area.selectionEnd, area.value.length]);

test("signed out: the panel comes with the transcript, a chip fills the prompt, a blank prompt is refused, the answer needs no token", async ({ page, openPage, devservice }) => {
  await openPage();
  await expect(page.locator("#tsAiPanel")).toBeHidden();
  await expect(page.locator("#tsAiPanel")).toHaveAttribute("aria-hidden", "true");
  const transcript = await showTranscript(page);
  await expect(page.locator("#tsAiPanel")).toBeVisible();
  await expect(page.locator("#tsAiOutput")).toBeHidden();
  await expect(page.locator("#tsAiCopyBtn")).toBeHidden();

  await page.locator("#tsAiPrompt").fill("   ");
  await page.locator("#tsAiProcessBtn").click();
  await expect(statusLine(page)).toHaveText("Сначала напишите, что нужно сделать с текстом.");
  expect(await devservice.requests("/api/ai/process")).toEqual([]);

  await page.locator("#tsAiPrompt").fill("old text");
  await page.locator(".ts__ai-chip", { hasText: "Задать вопрос" }).click();
  await expect(page.locator("#tsAiPrompt")).toHaveValue("Ответь на мой вопрос по этому тексту: ");
  await expect(page.locator("#tsAiPrompt")).toBeFocused();
  const length = "Ответь на мой вопрос по этому тексту: ".length;
  expect(await caret(page)).toEqual([length, length, length]);

  await page.keyboard.type("кто выступал?");
  await page.locator("#tsAiProcessBtn").click();
  await expect(statusLine(page)).toHaveText("Готово ✅");
  const firstWords = transcript.trim().split(/\s+/).slice(0, 3).join(" ");
  await expect(page.locator("#tsAiAnswer")).toHaveValue(/AI: «Ответь на мой вопрос по этому тексту: кто выступал\?»/);
  await expect(page.locator("#tsAiAnswer")).toHaveValue(new RegExp(`Текст начинается так: ${firstWords.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`));
  await expect(page.locator("#tsAiAnswer")).toHaveValue(/Саммари учтено\./);
  await expect(page.locator("#tsAiOutput")).toBeVisible();
  await expect(page.locator("#tsAiCopyBtn")).toBeVisible();
  const [request] = await devservice.requests("/api/ai/process");
  expect(request).toMatchObject({ method: "POST", authorization: false, status: 200 });
});

test("the chips fill the prompt in the language on screen", async ({ page, openPage }) => {
  await openPage();
  await showTranscript(page);
  const chips: Array<["ru" | "en" | "kk", string, string]> = [
    ["ru", "Сделать домашнее задание", "Составь домашнее задание по этому тексту. Сделай 5-7 заданий без ответов."],
    ["en", "Make notes", "Make study notes"],
    ["en", "Key takeaways", "Extract the key takeaways and practical points from this text."],
    ["kk", "Сипаттама жазу", "Осы мәтін негізінде видео сабаққа түсінікті сипаттама жаз."],
  ];
  for (const [lang, label, prompt] of chips) {
    await page.locator(`.ts__langbtn[data-lang="${lang}"]`).click();
    await page.locator(".ts__ai-chip", { hasText: label }).click();
    await expect(page.locator("#tsAiPrompt"), label).toHaveValue(prompt);
  }
  await expect(page.locator("#tsAiPrompt")).toHaveAttribute("placeholder", "Мәтінмен не істеу керегін жазыңыз");
});

test("one request at a time: the button waits for the answer; a failure keeps the earlier answer", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("ai@quillo.test");
  await openPage({ token: user.token });
  await showTranscript(page);
  await page.locator("#tsAiPrompt").fill("Сделать конспект");
  await page.locator("#tsAiProcessBtn").click();
  await expect(page.locator("#tsAiAnswer")).toHaveValue(/Сделать конспект/);
  const earlier = await page.locator("#tsAiAnswer").inputValue();
  expect((await devservice.requests("/api/ai/process"))[0].authorization).toBe(true);

  const held = await devservice.fault({ path: "/api/ai/process", status: 503, detail: "Model overloaded", hold: true, count: 1 });
  await page.locator("#tsAiProcessBtn").click();
  await expect(page.locator("#tsAiProcessBtn")).toBeDisabled();
  await expect(statusLine(page)).toHaveText("ИИ обрабатывает текст...");
  await devservice.release(held);
  await expect(statusLine(page)).toHaveText("Ошибка: Model overloaded");
  await expect(page.locator("#tsAiProcessBtn")).toBeEnabled();
  await expect(page.locator("#tsAiAnswer")).toHaveValue(earlier);
  expect(await devservice.requests("/api/ai/process")).toHaveLength(2);
  await expect.poll(async () => (await devservice.events("frontend_error")).map((e) => e.report)).toEqual([
    expect.objectContaining({ title: "AI process request failed", message: "Model overloaded", route: "/api/ai/process" }),
  ]);

  // Clearing takes the answer, the prompt and the panel with it.
  await page.locator("#tsClearBtn").click();
  await expect(page.locator("#tsAiPanel")).toBeHidden();
  await expect(page.locator("#tsAiAnswer")).toHaveValue("");
  await expect(page.locator("#tsAiPrompt")).toHaveValue("");
  await expect(page.locator("#tsAiProcessBtn")).toBeDisabled();
});

test("the panel crosses between the mounts at 920 px with its prompt and answer", async ({ page, openPage, context }) => {
  await page.setViewportSize({ width: 1200, height: 900 });
  await openPage();
  await showTranscript(page);
  await expect(page.locator("#tsAiMountDesktop > #tsAiPanel")).toHaveCount(1);
  await page.locator("#tsAiPrompt").fill("Выдели главное");
  await page.locator("#tsAiProcessBtn").click();
  await expect(page.locator("#tsAiAnswer")).toHaveValue(/Выдели главное/);
  const answer = await page.locator("#tsAiAnswer").inputValue();

  const steps: Array<[number, string]> = [
    [920, "#tsAiMountMobile"],
    [921, "#tsAiMountDesktop"],
    [600, "#tsAiMountMobile"],
  ];
  for (const [width, mount] of steps) {
    await page.setViewportSize({ width, height: 900 });
    await expect(page.locator(`${mount} > #tsAiPanel`), `${width}px`).toHaveCount(1);
    await expect(page.locator("#tsAiPanel"), `${width}px`).toBeVisible();
    await expect(page.locator("#tsAiPrompt")).toHaveValue("Выдели главное");
    await expect(page.locator("#tsAiAnswer")).toHaveValue(answer);
  }

  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.locator("#tsAiCopyBtn").click();
  await expect(statusLine(page)).toHaveText("Скопировано ✅");
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(answer);
});
