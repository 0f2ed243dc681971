// Labels of the chosen file: its size and its playing time, free of the page.

const SIZE_UNITS = ["B", "KB", "MB", "GB"] as const;

/** 1536 → "1.5 KB", 10485760 → "10 MB"; units are the same in every language. */
export function formatFileSize(bytes: unknown): string {
  let value = typeof bytes === "number" ? bytes : NaN;
  if (!Number.isFinite(value) || value <= 0) return "0 B";
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const rounded = value >= 10 || unit === 0 ? Math.round(value) : Math.round(value * 10) / 10;
  return `${rounded} ${SIZE_UNITS[unit]}`;
}

/** 754 → "12:34", 3600 → "1:00:00"; null for a duration that is not known. */
export function durationClock(totalSeconds: unknown): string | null {
  const value = typeof totalSeconds === "number" ? totalSeconds : NaN;
  if (!Number.isFinite(value) || value <= 0) return null;
  const whole = Math.round(value);
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const seconds = String(whole % 60).padStart(2, "0");
  return hours > 0 ? `${hours}:${String(minutes).padStart(2, "0")}:${seconds}` : `${minutes}:${seconds}`;
}
