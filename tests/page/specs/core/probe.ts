// The core probe: the built page with core operations in reach of specs, optionally with other
// settings, seeded storage and a desktop host's service URL.
import type { Page } from "@playwright/test";
import { openProbe } from "../../probe-page";
import type { CoreProbe } from "./probe-entry";

export type { CoreProbe };
export type ProbeWindow = Window & { coreProbe: CoreProbe };

export interface ProbeOptions {
  /** Local-storage entries set before the page's scripts run. */
  localStorage?: Record<string, string>;
  /** Settings values that replace those of settings.json. */
  settings?: Record<string, unknown>;
  /** Published as the desktop host's service URL before the page's scripts run. */
  hostServiceUrl?: string;
}

export async function openCoreProbe(page: Page, origin: string, options: ProbeOptions = {}): Promise<void> {
  // Seeded once per tab, as openPage does, so a reload keeps what the page wrote.
  await page.addInitScript(
    ({ entries, hostServiceUrl }) => {
      if (sessionStorage.getItem("__core_probe_seeded") !== "1") {
        sessionStorage.setItem("__core_probe_seeded", "1");
        for (const [name, value] of Object.entries(entries)) localStorage.setItem(name, value);
      }
      if (hostServiceUrl !== undefined) Object.defineProperty(window, "__QUILLO_SERVICE_URL__", { value: hostServiceUrl });
    },
    { entries: options.localStorage ?? {}, hostServiceUrl: options.hostServiceUrl },
  );
  await openProbe(page, origin, { entry: new URL("./probe-entry.ts", import.meta.url), name: "core", settings: options.settings });
}
