// The recording probe: the built page with the chunk queue in reach of specs.
import type { Page } from "@playwright/test";
import { openProbe } from "../../probe-page";
import type { RecordingProbe } from "./probe-entry";

export type ProbeWindow = Window & { recordingProbe: RecordingProbe };

export async function openRecordingProbe(page: Page, origin: string): Promise<void> {
  await openProbe(page, origin, { entry: new URL("./probe-entry.ts", import.meta.url), name: "recording", storage: { ts_base_url: origin } });
}
