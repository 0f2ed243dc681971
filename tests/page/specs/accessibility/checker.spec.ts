// The accessibility checker over every state of the page a user meets, in each language.
import type { Page } from "@playwright/test";
import type { DevService } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { LANGUAGES, chooseLanguage, seriousViolations } from "../../accessibility";
import { requestCode } from "../../sign-in-dialog";
import { chooseFile, silentWav, submit } from "../workflows/helpers";

interface State {
  name: string;
  signedIn?: boolean;
  localHistory?: boolean;
  reach: (page: Page, devservice: DevService) => Promise<void>;
}

const modeButton = (page: Page, mode: string) => page.locator(`.ts__toggleBtn[data-mode="${mode}"]`);

async function linkRun(page: Page): Promise<void> {
  await modeButton(page, "link").click();
  await page.locator("#tsLink").fill("https://media.example/lesson");
  await submit(page);
}

const HISTORY = Array.from({ length: 3 }, (_, i) => ({
  id: `entry-${i}`,
  email: "guest",
  title: `Встреча ${i}`,
  text: `[00:00] Иван: текст ${i}`,
  summary: "",
  media_url: "",
  date: new Date(Date.UTC(2026, 0, 1) - i * 86_400_000).toISOString(),
}));

const STATES: State[] = [
  { name: "start (record mode)", reach: async () => {} },
  { name: "file mode", reach: (page) => modeButton(page, "file").click() },
  { name: "link mode", reach: (page) => modeButton(page, "link").click() },
  {
    name: "a chosen file",
    reach: async (page) => {
      await modeButton(page, "file").click();
      await chooseFile(page, { name: "call.wav", mimeType: "audio/wav", buffer: silentWav(2) });
      await expect(page.locator("#tsFileCard")).toHaveAttribute("data-tone", "ok");
    },
  },
  {
    name: "an error on the status line",
    reach: async (page) => {
      await modeButton(page, "link").click();
      await page.locator("#tsStartBtn").click();
      await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "error");
    },
  },
  { name: "sign-in, address step", reach: (page) => page.locator('[data-auth-open="login"]').click() },
  {
    name: "sign-in, address refused",
    reach: async (page) => {
      await page.locator('[data-auth-open="login"]').click();
      await page.locator("#authSend").click();
      await expect(page.locator("#tsAuthError")).toBeVisible();
    },
  },
  {
    name: "sign-in, code step with its countdown",
    reach: async (page) => {
      await requestCode(page, "reader@example.com");
      await expect(page.locator("#tsAuthTimer")).toBeVisible();
    },
  },
  {
    name: "background prompt",
    reach: async (page) => {
      await modeButton(page, "link").click();
      await page.locator("#tsLink").fill("https://media.example/lesson");
      await page.locator("#tsStartBtn").click();
      await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "false");
    },
  },
  {
    name: "notice of a refused link",
    reach: async (page, devservice) => {
      await devservice.fault({ path: "/api/transcribe/link", status: 422, detail: "Could not process this link right now" });
      await linkRun(page);
      await expect(page.locator("#tsNoticeModal")).toHaveAttribute("aria-hidden", "false");
    },
  },
  {
    name: "a shown result with translation and AI panels",
    signedIn: true,
    reach: async (page) => {
      await linkRun(page);
      await expect(page.locator("#tsText")).not.toHaveValue("");
      await expect(page.locator("#tsAiPanel")).toHaveAttribute("aria-hidden", "false");
      await page.locator("#tsTranslateBtn").click();
      await expect(page.locator("#tsTranslatePanel")).toHaveAttribute("aria-hidden", "false");
    },
  },
  {
    name: "history tab",
    localHistory: true,
    reach: async (page) => {
      await page.locator('.ts__tab[data-tab="history"]').click();
      await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(HISTORY.length);
    },
  },
];

// Each case loads the page and walks to its state before the checker reads the whole page.
test.describe.configure({ timeout: 120_000 });

for (const lang of LANGUAGES) {
  for (const state of STATES) {
    test(`${lang}: ${state.name} has no serious or critical findings`, async ({ page, openPage, devservice }) => {
      // Panels and dialogs fade in: a half-faded text is not the text the user reads.
      await page.emulateMedia({ reducedMotion: "reduce" });
      const token = state.signedIn ? (await devservice.signIn("reader@example.com")).token : undefined;
      const localStorage = state.localHistory ? { ts_history: JSON.stringify(HISTORY) } : undefined;
      await openPage({ token, localStorage });
      // Start-up ends in record mode; the states begin from there.
      await expect(page.locator("#tsRecordWrap")).toBeVisible();
      await chooseLanguage(page, lang);
      await state.reach(page, devservice);
      expect(await seriousViolations(page)).toEqual([]);
    });
  }
}
