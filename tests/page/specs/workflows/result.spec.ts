import { expect, test } from "../../fixtures";
import { chooseLanguage } from "../../language";
import { statusLine, submit } from "./helpers";

test("copy writes the transcript to the clipboard, with the copy command as fallback", async ({ page, openPage, context }) => {
  await openPage();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/copy");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  const transcript = await page.locator("#tsText").inputValue();

  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.locator("#tsCopyBtn").click();
  await expect(statusLine(page)).toHaveText("Скопировано ✅");
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(transcript);

  // Without the asynchronous clipboard the selection is copied by the document's command.
  await page.evaluate(() => {
    Object.defineProperty(navigator, "clipboard", { value: { writeText: () => Promise.reject(new Error("denied")) } });
    const original = document.execCommand.bind(document);
    document.execCommand = (command: string) => {
      const area = document.querySelector<HTMLTextAreaElement>("#tsText")!;
      (window as unknown as { copied: string }).copied = area.value.slice(area.selectionStart, area.selectionEnd);
      return original(command);
    };
  });
  await chooseLanguage(page, "en");
  await page.locator("#tsCopyBtn").click();
  await expect(statusLine(page)).toHaveText("Copied ✅");
  expect(await page.evaluate(() => (window as unknown as { copied: string }).copied)).toBe(transcript);
});

test("the empty result shows the sample; a language switch keeps the summary on screen", async ({ page, openPage }) => {
  await openPage();
  await expect(page.locator("#tsDemoResult")).toBeVisible();
  await expect(page.locator("#tsClearBtn")).toBeHidden();
  await expect(page.locator("#tsCopyBtn")).toBeDisabled();
  await expect(page.locator("#tsResendBtn")).toBeDisabled();
  await expect(page.locator("#tsMediaLink")).toBeHidden();
  await page.locator('.ts__langbtn[data-lang="kk"]').click();
  await expect(page.locator("#tsSummary")).toHaveText("Саммари осы жерде пайда болады.");

  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/lang");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Дайын ✅");
  const summary = await page.locator("#tsSummary").textContent();
  expect(summary).not.toBe("Саммари осы жерде пайда болады.");
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await expect(page.locator("#tsSummary")).toHaveText(summary!);
  await expect(page.locator("#tsDemoResult")).toBeHidden();
});
