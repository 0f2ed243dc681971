import { expect, test } from "../../fixtures";

test("the tabs show their own panel and mark the selected tab", async ({ openPage }) => {
  const page = await openPage();
  const workTab = page.locator('.ts__tab[data-tab="work"]');
  const historyTab = page.locator('.ts__tab[data-tab="history"]');

  await historyTab.click();
  await expect(historyTab).toHaveAttribute("aria-selected", "true");
  await expect(workTab).toHaveAttribute("aria-selected", "false");
  await expect(page.locator('.ts__panel[data-panel="history"]')).toHaveAttribute("aria-hidden", "false");
  await expect(page.locator('.ts__panel[data-panel="work"]')).toHaveAttribute("aria-hidden", "true");
  await expect(page.locator("#tsHistoryEmpty")).toBeVisible();
  await expect(page.locator("#tsForm")).toBeHidden();

  await workTab.click();
  await expect(workTab).toHaveAttribute("aria-selected", "true");
  await expect(page.locator("#tsForm")).toBeVisible();
  await expect(page.locator(".ts__tab")).toHaveCount(2);
});

test("each mode shows its input block and marks its button", async ({ openPage }) => {
  const page = await openPage();
  const views: Array<[string, string[], string[]]> = [
    ["file", ["#tsDrop"], ["#tsLinkWrap", "#tsRecordWrap"]],
    ["link", ["#tsLinkWrap"], ["#tsDrop", "#tsRecordWrap", "#tsFname"]],
    ["record", ["#tsRecordWrap"], ["#tsDrop", "#tsLinkWrap", "#tsFname"]],
  ];
  for (const [mode, shown, hidden] of views) {
    await page.locator(`.ts__toggleBtn[data-mode="${mode}"]`).click();
    for (const selector of shown) await expect(page.locator(selector), `${mode}: ${selector}`).toBeVisible();
    for (const selector of hidden) await expect(page.locator(selector), `${mode}: ${selector}`).toBeHidden();
    await expect(page.locator(".ts__toggleBtn.ts__btn--primary")).toHaveAttribute("data-mode", mode);
    await expect(page.locator(".ts__toggleBtn.ts__btn--ghost")).toHaveCount(2);
    await expect(page.locator(".ts__toggleBtn.ts__btn--primary.ts__btn--ghost")).toHaveCount(0);
  }
  // The file name line is shown in file mode (its content comes with a chosen file).
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  expect(await page.locator("#tsFname").evaluate((line: HTMLElement) => line.style.display)).toBe("");
});

test("the link text survives any number of mode changes", async ({ openPage }) => {
  const page = await openPage();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://example.com/meeting");
  for (const mode of ["record", "file", "link", "file", "record", "link"]) {
    await page.locator(`.ts__toggleBtn[data-mode="${mode}"]`).click();
  }
  await expect(page.locator("#tsLink")).toHaveValue("https://example.com/meeting");
});

test("a chosen file stays in file mode and is dropped by the link and record modes", async ({ openPage }) => {
  const page = await openPage();
  const file = { name: "call.mp3", mimeType: "audio/mpeg", buffer: Buffer.from("ID3 small test file") };
  const chosenFiles = () => page.locator("#tsFile").evaluate((input: HTMLInputElement) => input.files?.length ?? 0);

  for (const leaveTo of ["link", "record"]) {
    await page.locator('.ts__toggleBtn[data-mode="file"]').click();
    await page.locator("#tsFile").setInputFiles(file);
    await page.locator('.ts__toggleBtn[data-mode="file"]').click();
    expect(await chosenFiles(), "file mode again").toBe(1);
    await page.locator(`.ts__toggleBtn[data-mode="${leaveTo}"]`).click();
    expect(await chosenFiles(), `after ${leaveTo}`).toBe(0);
  }
});
