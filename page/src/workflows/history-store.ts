// The local history of a user who is not signed in: `ts_history`, newest first, at most 200.

export const HISTORY_KEY = "ts_history";
export const HISTORY_LIMIT = 200;

export interface HistoryEntry {
  id: string;
  email: string;
  title: string;
  text: string;
  summary: string;
  media_url: string;
  date: string;
}

/** Only objects are entries: a null, a number or a list left in a stored list is skipped. */
export function isEntryObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function loadHistory(): HistoryEntry[] {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(HISTORY_KEY) ?? "[]");
    return Array.isArray(stored) ? (stored.filter(isEntryObject) as unknown as HistoryEntry[]) : [];
  } catch {
    return [];
  }
}

const CUT_MARK = "…";

function shortened(entry: HistoryEntry, length: number): HistoryEntry {
  const cut = (text: string) => (text.length > length ? text.slice(0, length) + CUT_MARK : text);
  return { ...entry, text: cut(entry.text ?? ""), summary: cut(entry.summary ?? "") };
}

/** The largest whole number in lo..hi (lo known to pass) for which `passes` holds; it is monotone. */
function largestPassing(lo: number, hi: number, passes: (n: number) => boolean): number {
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (passes(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/**
 * Writes the newest entries that fit through `write` (false when the storage refused the value):
 * the oldest entries go first, then the newest entry's long texts are shortened. False when not
 * even a shortened newest entry fits; the stored list then stays as it was.
 */
export function fitHistory(items: HistoryEntry[], write: (json: string) => boolean): boolean {
  const kept = items.slice(0, HISTORY_LIMIT);
  if (kept.length === 0 || write(JSON.stringify(kept))) return true;
  const newest = (count: number) => write(JSON.stringify(kept.slice(0, count)));
  const count = largestPassing(0, kept.length - 1, (n) => n === 0 || newest(n));
  if (count > 0) return newest(count);
  const first = kept[0];
  const longest = Math.max((first.text ?? "").length, (first.summary ?? "").length);
  const withLength = (length: number) => write(JSON.stringify([shortened(first, length)]));
  if (!withLength(0)) return false;
  // At full length the entry is the one that did not fit.
  return withLength(largestPassing(0, longest - 1, (length) => length === 0 || withLength(length)));
}

/** Never throws: near the storage quota it keeps what fits, and a run never fails for it. */
export function saveHistory(items: HistoryEntry[]): boolean {
  return fitHistory(items, (json) => {
    try {
      localStorage.setItem(HISTORY_KEY, json);
      return true;
    } catch {
      return false;
    }
  });
}

/** The first three words joined by single blanks; empty for an empty transcript. */
export function historyTitleWords(text: string): string {
  const trimmed = text.trim();
  return trimmed ? trimmed.split(/\s+/).slice(0, 3).join(" ") : "";
}

export function newHistoryId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  return String(Date.now()) + Math.random().toString(36).slice(2, 10);
}
