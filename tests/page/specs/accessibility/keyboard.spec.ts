// Every flow of the page with the keyboard alone: sign-in, a link run, a file run, tabs and dialogs.
import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { focused, tabTo } from "../../keyboard";
import { silentWav, statusLine } from "../workflows/helpers";

// Long walks of single key presses on a machine shared with other builds.
test.describe.configure({ timeout: 90_000 });

async function chooseModeByKeys(page: Page, mode: "file" | "link"): Promise<void> {
  await tabTo(page, '.ts__toggleBtn[data-mode="record"]');
  await page.keyboard.press("ArrowRight");
  if (mode === "link") await page.keyboard.press("ArrowRight");
  await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.mode)).toBe(mode);
  await page.keyboard.press("Enter");
  await expect(page.locator(`.ts__toggleBtn[data-mode="${mode}"]`)).toHaveAttribute("aria-pressed", "true");
}

/** Answers the open background prompt "Ждать на сайте" from its card, where the focus lands. */
async function waitOnSiteByKeys(page: Page): Promise<void> {
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "false");
  await tabTo(page, "#tsBackgroundSecondary", 3);
  await page.keyboard.press("Enter");
}

test("sign-in by keyboard: the address takes the focus, Enter sends and verifies", async ({ page, openPage, devservice }) => {
  await openPage();
  await tabTo(page, '[data-auth-open="login"]');
  await page.keyboard.press("Enter");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
  expect(await focused(page)).toBe("#authEmail");
  await page.keyboard.type("reader@example.com");
  await page.keyboard.press("Enter");
  await expect.poll(() => focused(page)).toBe("#authCode");
  await expect(page.locator("#authVerify")).toBeEnabled();
  await page.keyboard.type(await devservice.lastCode("reader@example.com"));
  await page.keyboard.press("Enter");
  await expect(statusLine(page)).toHaveText("Успешно ✅");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "true");
  // "Войти" is gone with the sign-in; the focus lands on "Выйти" in its place.
  expect(await focused(page)).toBe("#tsLogoutBtn");
});

test("the sign-in dialog keeps the focus inside, and Escape cancels it back to its opener", async ({ page, openPage }) => {
  await openPage();
  await tabTo(page, '[data-auth-open="signup"]');
  await page.keyboard.press("Enter");
  const visited = new Set<string>();
  for (let press = 0; press < 6; press += 1) {
    await page.keyboard.press(press % 2 === 0 ? "Tab" : "Shift+Tab");
    await page.keyboard.press("Tab");
    visited.add(await focused(page));
  }
  const inside = await page.evaluate(() => document.querySelector("#tsModal")!.contains(document.activeElement));
  expect(inside, [...visited].join(", ")).toBe(true);
  await page.keyboard.press("Escape");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "true");
  expect(await page.evaluate(() => document.activeElement?.getAttribute("data-auth-open"))).toBe("signup");
});

test("Tab and Shift+Tab wrap around inside an open dialog", async ({ page, openPage }) => {
  await openPage();
  await page.locator('[data-auth-open="login"]').focus();
  await page.keyboard.press("Enter");
  const order: string[] = [];
  for (let press = 0; press < 4; press += 1) {
    await page.keyboard.press("Tab");
    order.push(await focused(page));
  }
  // Address, "Отправить код", "Отмена", then round again.
  expect(order).toEqual(["#authSend", "button.ts__btn.ts__btn--ghost", "#authEmail", "#authSend"]);
  await page.locator("#authEmail").focus();
  await page.keyboard.press("Shift+Tab");
  expect(await focused(page)).toBe("button.ts__btn.ts__btn--ghost");
});

test("a link run by keyboard: mode by arrows, Enter in the field, the prompt answered by keys", async ({ page, openPage }) => {
  await openPage();
  await chooseModeByKeys(page, "link");
  await tabTo(page, "#tsLink");
  await page.keyboard.type("https://media.example/lesson");
  await page.keyboard.press("Enter");
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "false");
  await waitOnSiteByKeys(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsText")).not.toHaveValue("");
  // The prompt gave the focus back to the field its Enter came from.
  expect(await focused(page)).toBe("#tsLink");
});

test("a file run by keyboard: the file picker opens from the keyboard", async ({ page, openPage }) => {
  await openPage();
  await chooseModeByKeys(page, "file");
  await tabTo(page, "#tsFile");
  const chooser = page.waitForEvent("filechooser");
  await page.keyboard.press("Space");
  await (await chooser).setFiles({ name: "call.wav", mimeType: "audio/wav", buffer: silentWav(2) });
  await expect(page.locator("#tsFileCard")).toHaveAttribute("data-tone", "ok");
  await tabTo(page, "#tsStartBtn");
  await page.keyboard.press("Enter");
  await waitOnSiteByKeys(page);
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsText")).not.toHaveValue("");
});

test("the tabs move and select with the arrow keys; only the selected tab is a Tab stop", async ({ page, openPage }) => {
  await openPage();
  await tabTo(page, '.ts__tab[data-tab="work"]');
  await page.keyboard.press("ArrowRight");
  await expect(page.locator('.ts__tab[data-tab="history"]')).toHaveAttribute("aria-selected", "true");
  await expect(page.locator('.ts__panel[data-panel="history"]')).toHaveAttribute("aria-hidden", "false");
  expect(await focused(page)).toBe("#tsTabHistory");
  await expect(page.locator('.ts__tab[data-tab="work"]')).toHaveAttribute("tabindex", "-1");
  await page.keyboard.press("ArrowRight");
  await expect(page.locator('.ts__tab[data-tab="work"]')).toHaveAttribute("aria-selected", "true");
  expect(await focused(page)).toBe("#tsTabWork");
});

test("a history entry opens by keyboard and takes the focus to its transcript", async ({ page, openPage }) => {
  const entry = { id: "e1", email: "guest", title: "Планёрка", text: "[00:00] Иван: привет", summary: "", media_url: "", date: "2026-01-01T00:00:00Z" };
  await openPage({ localStorage: { ts_history: JSON.stringify([entry]) } });
  await tabTo(page, '.ts__tab[data-tab="work"]');
  await page.keyboard.press("End");
  await tabTo(page, "#tsHistoryList .ts__item");
  await page.keyboard.press("Enter");
  await expect(page.locator("#tsText")).toHaveValue(/привет/);
  expect(await focused(page)).toBe("#tsText");
});

test("a second Enter while the background prompt is open neither answers it nor starts a run", async ({ page, openPage, devservice }) => {
  await openPage();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/lesson");
  await page.locator("#tsLink").press("Enter");
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "false");
  expect(await page.evaluate(() => document.querySelector("#tsBackgroundModal")!.contains(document.activeElement))).toBe(true);
  await page.keyboard.press("Enter");
  // A submit that reaches the form some other way is refused as well.
  await page.evaluate(() => (document.querySelector("#tsForm") as HTMLFormElement).requestSubmit());
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "false");
  expect(await devservice.requests("/api/transcribe/link")).toEqual([]);
  await page.locator("#tsBackgroundSecondary").click();
  await expect(statusLine(page)).toHaveText("Готово ✅");
  expect(await devservice.requests("/api/transcribe/link")).toHaveLength(1);
});

test("the notice dialog focuses its action and ignores Escape", async ({ page, openPage, devservice }) => {
  await openPage();
  await devservice.fault({ path: "/api/transcribe/link", status: 422, detail: "Could not process this link right now" });
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill("https://media.example/lesson");
  await page.locator("#tsStartBtn").click();
  await page.locator("#tsBackgroundSecondary").click();
  await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "false");
  expect(await focused(page)).toBe("#tsNoticeAction");
  await page.keyboard.press("Escape");
  await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "false");
  await page.keyboard.press("Tab");
  expect(await focused(page)).toBe("#tsNoticeOk");
  await page.keyboard.press("Enter");
  await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "true");
});

test("the status line speaks errors assertively, other news politely; the bar exposes its value", async ({ page, openPage }) => {
  await openPage();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("aria-live", "assertive");
  await page.locator("#tsLink").fill("https://media.example/lesson");
  await page.locator("#tsStartBtn").click();
  await page.locator("#tsBackgroundSecondary").click();
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("aria-live", "polite");
  await expect(statusLine(page)).toHaveText("Готово ✅");
  await expect(page.locator("#tsProgress")).toHaveAttribute("aria-valuenow", "0");
});
