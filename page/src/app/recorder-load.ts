// The recorder is a file of the page's own origin, fetched once the page is first drawn, so that
// the document stays small. What needs it waits for it; a load that failed says so on the status
// line and is tried again at the next need.
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import type * as RecorderModule from "../recording/entry";

export type Recorder = typeof RecorderModule;

let recorder: Recorder | null = null;
let arriving: Promise<Recorder> | null = null;
let attempts = 0;
/** The start-up recovery could not run: the recorder's arrival runs it first. */
let recoveryOwed = false;

function importRecorder(): Promise<Recorder> {
  attempts += 1;
  // An engine may keep a module's failed load as the answer for its address: a retry asks at a new one.
  const url = new URL(QUILLO_RECORDER_URL, location.href);
  if (attempts > 1) url.searchParams.set("retry", String(attempts));
  return import(url.href) as Promise<Recorder>;
}

async function arrive(loaded: Recorder): Promise<Recorder> {
  loaded.syncMeetingUi();
  if (recoveryOwed) {
    recoveryOwed = false;
    await loaded.recoverMeetingRecording().catch((error: unknown) => console.error(error));
  }
  recorder = loaded;
  return loaded;
}

function loadRecorder(): Promise<Recorder> {
  if (recorder) return Promise.resolve(recorder);
  arriving ??= importRecorder().then(arrive, (error: unknown) => {
    arriving = null;
    throw error;
  });
  return arriving;
}

async function loadRecorderOrSay(): Promise<Recorder | null> {
  try {
    return await loadRecorder();
  } catch (error) {
    console.error(error);
    showStatusMessage(tr("err_recorder_unavailable"), "error");
    return null;
  }
}

/** The recorder once it has arrived; until then there is nothing of it to draw, and it draws on arrival. */
export const loadedRecorder = (): Recorder | null => recorder;

let firstPaint: Promise<void> | null = null;

/** Settles once the page's first frame is drawn. */
function afterFirstPaint(): Promise<void> {
  firstPaint ??= new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  return firstPaint;
}

/** Starts fetching the recorder after the page's first frame. */
export function loadRecorderAfterFirstPaint(): void {
  void afterFirstPaint().then(() => loadRecorder().catch((error: unknown) => console.warn(error)));
}

/**
 * Runs `use` with the recorder, waiting for it if it has not arrived. Once it is there, `use` runs
 * at once, inside the click that asked: capturing the screen needs that click.
 */
export async function withRecorder(use: (recorder: Recorder) => unknown): Promise<void> {
  const ready = recorder ?? (await loadRecorderOrSay());
  if (ready) await use(ready);
}

/** Start-up: an unfinished recording kept on this device comes back, at the latest when the recorder arrives. */
export async function recoverStoredRecording(): Promise<void> {
  // Asking at once would fetch the recorder ahead of the first frame, whenever start-up is quick.
  await afterFirstPaint();
  const ready = await loadRecorderOrSay();
  if (ready) await ready.recoverMeetingRecording();
  else recoveryOwed = true;
}
