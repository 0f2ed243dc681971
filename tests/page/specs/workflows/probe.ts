// The workflows probe: the built page with the finished-run steps in reach of specs.
import type { Page } from "@playwright/test";
import { expect } from "../../fixtures";
import { openProbe } from "../../probe-page";

/**
 * Opens the probe page with `ts_base_url` and the token seeded, as `openPage` does; with a token,
 * waits until the start-up has read the account, so a run counts as the signed-in user's.
 */
export async function openWorkflowProbe(page: Page, origin: string, token: string): Promise<void> {
  await openProbe(page, origin, {
    entry: new URL("./probe-entry.ts", import.meta.url),
    name: "workflow",
    storage: { ts_base_url: origin, ts_token: token },
  });
  if (token) await expect(page.locator("#tsEmail")).not.toBeEmpty();
}
