// The shell probe: the built page with the progress bar and notice prompt in reach of specs.
import type { Page } from "@playwright/test";
import { openProbe } from "../../probe-page";
import type { ShellProbe } from "./probe-entry";

export type { ShellProbe };
export type ProbeWindow = Window & { shellProbe: ShellProbe };

export async function openProbePage(page: Page, origin: string): Promise<void> {
  await openProbe(page, origin, { entry: new URL("./probe-entry.ts", import.meta.url), name: "shell" });
}
