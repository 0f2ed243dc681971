// Which input blocks each mode shows, and when leaving record mode is refused.

export type InputMode = "record" | "file" | "link";

export interface ModeView {
  link: boolean;
  drop: boolean;
  record: boolean;
  fileName: boolean;
  /** Whether entering the mode drops a chosen file. */
  dropsFile: boolean;
}

export const MODE_VIEWS: Record<InputMode, ModeView> = {
  link: { link: true, drop: false, record: false, fileName: false, dropsFile: true },
  record: { link: false, drop: false, record: true, fileName: false, dropsFile: true },
  file: { link: false, drop: true, record: false, fileName: true, dropsFile: false },
};

/** Any value that names no other mode means the file mode. */
export function toInputMode(value: string | undefined): InputMode {
  return value === "record" || value === "link" ? value : "file";
}

/** A recording that starts, runs, is paused or rotates pins the page to record mode. */
export function isModeChangeRefused(current: InputMode, next: InputMode, recordingUnderWay: boolean): boolean {
  return current === "record" && next !== "record" && recordingUnderWay;
}
