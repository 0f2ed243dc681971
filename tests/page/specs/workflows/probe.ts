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

/** A finished recording straight through the service API, as the recorder would upload it. */
export async function finishedRecording(url: string, token: string): Promise<Record<string, unknown>> {
  const auth = { Authorization: `Bearer ${token}` };
  const json = { ...auth, "Content-Type": "application/json" };
  const post = async (path: string, init: RequestInit) => {
    const answer = await fetch(url + path, { method: "POST", ...init });
    if (!answer.ok) throw new Error(`${path}: ${answer.status} ${await answer.text()}`);
    return answer.json();
  };
  const { session_id: id } = await post("/api/recordings/start", { headers: json, body: JSON.stringify({ mode: "audio" }) });
  const form = new FormData();
  form.append("file", new Blob([new Uint8Array(4096)], { type: "audio/webm" }), "chunk-0.webm");
  form.append("chunk_index", "0");
  await post(`/api/recordings/${id}/chunk`, { headers: auth, body: form });
  await post(`/api/recordings/${id}/stop`, { headers: auth });
  return post(`/api/recordings/${id}/finalize`, { headers: json, body: JSON.stringify({ send_email: false, send_audio: false }) });
}
