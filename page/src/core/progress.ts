// The progress bar under the work form: a creeping animation while a request runs. Each run that
// starts the bar owns it until another run starts it; a run that no longer owns it draws nothing.
import { $ } from "./dom";
import { createGeneration, type Stamp } from "./generation";
import { PROGRESS_TICK_MS, clampProgress, nextProgressValue, progressWidth } from "./progress-rules";

const FINISH_STEP_MS = 120;

let progressTimerId: ReturnType<typeof setInterval> | null = null;
export let progressValue = 0;

const barTurns = createGeneration();

let progressReset: () => void = () => {};

/** Runs at every reset of the bar, after its animation has stopped. */
export function onProgressReset(cancel: () => void): void {
  progressReset = cancel;
}

/** Without a run the call acts for whoever holds the bar now. */
const owns = (run: Stamp | undefined): boolean => run === undefined || run.isCurrent();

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
export function setProgress(value: unknown, run?: Stamp): void {
  if (!owns(run)) return;
  progressValue = clampProgress(value);
  drawWidth(progressWidth(progressValue));
}

/**
 * Starts the creep and answers the run's hold on the bar. Given a run, that run creeps on (a
 * chunked upload's finalize); without one, a new run takes the bar from whoever had it.
 */
export function startProgress(startAt: number = 2, cap: number = 95, run?: Stamp): Stamp {
  if (!owns(run)) return run!;
  const owner = run ?? barTurns.next();
  resetProgress(owner);
  setProgress(Math.min(cap, Math.max(0, clampProgress(startAt))), owner);
  progressTimerId = setInterval(() => {
    if (progressValue >= cap) return;
    setProgress(nextProgressValue(progressValue, cap, Math.random()));
  }, PROGRESS_TICK_MS);
  return owner;
}

export async function finishProgress(run: Stamp = barTurns.current()): Promise<void> {
  if (!run.isCurrent()) return;
  stopProgressAnimation();
  setProgress(Math.max(progressValue, 98));
  await wait(FINISH_STEP_MS);
  // A reset or another run meanwhile keeps its own picture.
  if (!run.isCurrent()) return;
  drawWidth("100%");
  await wait(FINISH_STEP_MS);
}

/** Empties the bar. A reset by no particular run also ends the turn in force, so its finish draws nothing. */
export function resetProgress(run?: Stamp): void {
  if (!owns(run)) return;
  if (run === undefined) barTurns.next();
  stopProgressAnimation();
  progressReset();
  progressValue = 0;
  drawWidth("0%");
}
