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

export function loadHistory(): HistoryEntry[] {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(HISTORY_KEY) ?? "[]");
    return Array.isArray(stored) ? (stored as HistoryEntry[]) : [];
  } catch {
    return [];
  }
}

export function saveHistory(items: HistoryEntry[]): void {
  localStorage.setItem(HISTORY_KEY, JSON.stringify(items.slice(0, HISTORY_LIMIT)));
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
