// Fixtures of the page specs: one stand-in service per worker, reset before every test, and the
// built page opened from the service's origin with `ts_base_url` pointing at it.
import { test as base, expect, type Page } from "@playwright/test";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { startDevService, type DevService } from "./devservice-process";
import { pageDist } from "./paths";

export const ADMIN_EMAIL = "admin@quillo.test";

export interface OpenPageOptions {
  /** Stored as `ts_token` before the page's scripts run (a signed-in user). */
  token?: string;
  /** Further local-storage entries to seed before the first load. */
  localStorage?: Record<string, string>;
  /** Leave `ts_base_url` unset, so the page addresses its own origin. */
  withoutBaseUrl?: boolean;
  /** Path to open, "/" by default. */
  path?: string;
}

interface WorkerFixtures {
  devservice: DevService;
}

interface TestFixtures {
  openPage: (options?: OpenPageOptions) => Promise<Page>;
}

export const test = base.extend<TestFixtures, WorkerFixtures>({
  devservice: [
    async ({}, use) => {
      if (!existsSync(join(pageDist, "index.html"))) {
        throw new Error(
          `The built page ${join(pageDist, "index.html")} is missing. ` +
            "Build it first: node page/build.mjs --out build/dist/index.html",
        );
      }
      const service = await startDevService(pageDist, [ADMIN_EMAIL]);
      await use(service);
      await service.stop();
    },
    { scope: "worker" },
  ],

  openPage: async ({ page, devservice }, use) => {
    await devservice.reset();
    await use(async (options = {}) => {
      const seed: Record<string, string> = { ...options.localStorage };
      if (!options.withoutBaseUrl) seed.ts_base_url = devservice.url;
      if (options.token) seed.ts_token = options.token;
      // Seeds storage once per tab, before the page's own scripts, and not again on reloads.
      await page.addInitScript((entries: Record<string, string>) => {
        if (sessionStorage.getItem("__harness_seeded") === "1") return;
        sessionStorage.setItem("__harness_seeded", "1");
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      }, seed);
      await page.goto(devservice.url + (options.path ?? "/"));
      return page;
    });
  },
});

export { expect };
