// The progress bar under the work form: a creeping animation while a request runs.
import { $ } from "./dom";
import { stopFileProcessingTransition } from "../workflows/file-card";
import { PROGRESS_TICK_MS, clampProgress, nextProgressValue, progressWidth } from "./progress-math";

const FINISH_STEP_MS = 120;

export let progressTimerId: ReturnType<typeof setInterval> | null = null;
export let progressValue = 0;

function drawWidth(width: string): void {
  const bar = $("#tsBar");
  if (bar) bar.style.width = width;
  $("#tsProgress")?.setAttribute("aria-valuenow", String(Math.round(parseFloat(width))));
}

function stopProgressAnimation(): void {
  if (progressTimerId !== null) clearInterval(progressTimerId);
  progressTimerId = null;
}

function wait(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Draws a value without touching a running animation. */
export function setProgress(value: unknown): void {
  progressValue = clampProgress(value);
  drawWidth(progressWidth(progressValue));
}

export function startProgress(startAt: number = 2, cap: number = 95): void {
  resetProgress();
  setProgress(Math.min(cap, Math.max(0, clampProgress(startAt))));
  progressTimerId = setInterval(() => {
    if (progressValue >= cap) return;
    setProgress(nextProgressValue(progressValue, cap, Math.random()));
  }, PROGRESS_TICK_MS);
}

export async function finishProgress(): Promise<void> {
  stopProgressAnimation();
  setProgress(Math.max(progressValue, 98));
  await wait(FINISH_STEP_MS);
  drawWidth("100%");
  await wait(FINISH_STEP_MS);
}

export function resetProgress(): void {
  stopProgressAnimation();
  stopFileProcessingTransition();
  progressValue = 0;
  drawWidth("0%");
}
