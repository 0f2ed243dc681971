// Arithmetic of the progress bar, kept free of the DOM.

export const PROGRESS_TICK_MS = 170;
const MIN_STEP = 0.8;

/** Any value that is not a number counts as 0; the result lies in 0..100. */
export function clampProgress(value: unknown): number {
  const number = typeof value === "number" ? value : Number(value);
  if (Number.isNaN(number)) return 0;
  return Math.min(100, Math.max(0, number));
}

export function progressWidth(value: number): string {
  return `${value.toFixed(1)}%`;
}

/** One step of the creep towards `cap`: shrinking steps of at least 0.8 that never pass the cap. */
export function nextProgressValue(value: number, cap: number, random: number): number {
  if (value >= cap) return value;
  const step = Math.max(MIN_STEP, (cap - value) * (0.06 + random * 0.05));
  return Math.min(cap, value + step);
}
