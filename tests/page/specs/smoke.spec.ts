import { expect, test } from "../fixtures";

test("the built page loads from the stand-in service in Russian", async ({ openPage, devservice }) => {
  const page = await openPage();
  await expect(page).toHaveTitle("Quillo — Транскрибация аудио и видео в текст онлайн");
  await expect(page.locator("html")).toHaveAttribute("lang", "ru");
  expect(new URL(page.url()).origin).toBe(devservice.url);
  expect(await page.evaluate(() => localStorage.getItem("ts_base_url"))).toBe(devservice.url);
});
