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

// A change of length takes 0.2 s. A growth, the common change (each tick of the creep, each chunk
// of an upload), takes its new width at once and eases in by scaling the bar up from its old
// length: the compositor animates that alone, where a width transition lays out and paints the
// page on every frame, all through an upload. A shrink (a reset) eases its width.
const CHANGE_MS = 200;
const lessMotion = typeof matchMedia === "function" ? matchMedia("(prefers-reduced-motion: reduce)") : null;

/** The width last drawn, and the change still easing towards it (over once its progress is null). */
let drawnPercent = 0;
let change: { from: number; animation: Animation } | null = null;

/** Where the bar ends on screen, in percent of the track: part of the way through a change. */
function shownPercent(): number {
  const progress = change?.animation.effect?.getComputedTiming().progress;
  return change && typeof progress === "number" ? change.from + (drawnPercent - change.from) * progress : drawnPercent;
}

function easeLength(bar: HTMLElement, to: number): void {
  const from = shownPercent();
  change?.animation.cancel();
  change = null;
  drawnPercent = to;
  if (from === to || lessMotion?.matches || typeof bar.animate !== "function") return;
  const keyframes = to > from ? [{ transform: `scaleX(${from / to})` }, { transform: "none" }] : [{ width: `${from}%` }, { width: `${to}%` }];
  change = { from, animation: bar.animate(keyframes, { duration: CHANGE_MS, easing: "ease" }) };
}

function drawWidth(width: string): void {
  const bar = $("#tsBar");
  const percent = parseFloat(width);
  if (bar) {
    bar.style.width = width;
    easeLength(bar, percent);
  }
  $("#tsProgress")?.setAttribute("aria-valuenow", String(Math.round(percent)));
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
