// A translation or an AI answer belongs to the transcript it was asked for.
import { answerRead, heldRequest, watchAnswers } from "../../waits";
import { expect, test } from "../../fixtures";
import { showTranscript, statusLine } from "./helpers";

test("a translation answering after Clear leaves the emptied result empty", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("late.tr@quillo.test");
  await watchAnswers(page);
  await openPage({ token: user.token });
  await showTranscript(page);
  await page.locator("#tsTranslateBtn").click();
  const held = await devservice.fault({ path: "/api/translate", hold: true, count: 1 });
  await page.locator("#tsTranslateApplyBtn").click();
  await heldRequest(devservice, "/api/translate");
  await page.locator("#tsClearBtn").click();
  await expect(page.locator("#tsText")).toHaveValue("");

  await devservice.release(held);
  await answerRead(page, "/api/translate");
  await expect(page.locator("#tsTranslatedWrap")).toBeHidden();
  await expect(page.locator("#tsTranslatedText")).toHaveValue("");
  // The line that promised the translation is taken down, not turned into a success.
  await expect(page.locator("#tsActionStatus")).toBeHidden();
  await expect(page.locator("#tsTranslateApplyBtn")).toBeEnabled();
});

test("Clear during an AI request keeps the button disabled until it ends, and its answer never reaches the next transcript", async ({ page, openPage, devservice }) => {
  await watchAnswers(page);
  await openPage();
  await showTranscript(page, "https://media.example/first");
  await page.locator("#tsAiPrompt").fill("Сделать конспект");
  const held = await devservice.fault({ path: "/api/ai/process", hold: true, count: 1 });
  await page.locator("#tsAiProcessBtn").click();
  await heldRequest(devservice, "/api/ai/process");
  await page.locator("#tsClearBtn").click();

  await showTranscript(page, "https://media.example/second");
  await page.locator("#tsAiPrompt").fill("Выделить тезисы");
  // One request at a time: the first one still runs.
  await expect(page.locator("#tsAiProcessBtn")).toBeDisabled();

  await devservice.release(held);
  await answerRead(page, "/api/ai/process");
  await expect(page.locator("#tsAiAnswer")).toHaveValue("");
  await expect(page.locator("#tsAiOutput")).toHaveAttribute("aria-hidden", "true");
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsAiProcessBtn")).toBeEnabled();
  expect(await devservice.requests("/api/ai/process")).toHaveLength(1);
});
