// The history tab: the service's list for a signed-in user, the local store for anybody else.
import { cachedMe, currentSignIn, type AccountSnapshot } from "../core/account";
import { apiHistory } from "../core/api";
import { $, setShown } from "../core/dom";
import { currentLang } from "../core/i18n";
import { setTab } from "../core/tabs";
import { historyTitleWords, isEntryObject, loadHistory, newHistoryId, saveHistory, type HistoryEntry } from "./history-store";
import { renderResult } from "./result-view";
import { asText } from "./answer-rules";

/** The six fields the list reads from an entry of either source. */
export interface HistoryItem {
  id?: unknown;
  title?: unknown;
  date?: unknown;
  text?: unknown;
  summary?: unknown;
  media_url?: unknown;
}

let serverHistoryItems: HistoryItem[] = [];

/** Sign-out empties the service's list. */
export function setServerHistoryItems(items: HistoryItem[]): void {
  serverHistoryItems = items;
}

/**
 * Stores a result of a user who was not signed in when the run started: the result belongs to the
 * account that asked for it (`account`, the snapshot of that moment), whoever is signed in now.
 */
export function addHistory(text: string, summary = "", mediaUrl = "", account: AccountSnapshot = cachedMe): void {
  if (account.authenticated) return;
  const entry: HistoryEntry = {
    id: newHistoryId(),
    email: account.email || "guest",
    title: historyTitleWords(text) || (currentLang === "ru" ? "Без названия" : "Untitled"),
    text,
    summary,
    media_url: mediaUrl,
    date: new Date().toISOString(),
  };
  saveHistory([entry, ...loadHistory()]);
  renderHistory();
}

function visibleEntries(): HistoryItem[] {
  if (cachedMe.authenticated) return serverHistoryItems;
  const owner = cachedMe.email || "guest";
  return loadHistory().filter((entry) => entry.email === owner);
}

/** The date part in the web view's own locale, whatever the page language. */
function dateLabel(value: unknown): string {
  const date = new Date(typeof value === "string" || typeof value === "number" ? value : NaN);
  return Number.isNaN(date.getTime()) ? "" : date.toLocaleDateString();
}

function openHistoryEntry(entry: HistoryItem): void {
  renderResult({
    transcriptId: entry.id ?? null,
    summary: asText(entry.summary),
    text: asText(entry.text),
    mediaUrl: asText(entry.media_url),
  });
  setTab("work");
}

/** A list item holding one button, so an entry opens from the keyboard as well. */
function historyRow(entry: HistoryItem): HTMLLIElement {
  const item = document.createElement("li");
  const row = document.createElement("button");
  row.type = "button";
  row.className = "ts__item";
  const title = document.createElement("span");
  title.className = "ts__item-title";
  title.textContent = asText(entry.title);
  const date = document.createElement("span");
  date.className = "ts__item-date";
  date.textContent = dateLabel(entry.date);
  row.append(title, date);
  row.addEventListener("click", () => {
    // The row is hidden with its tab; a keyboard user is taken to the transcript it opened.
    const byKeyboard = row.matches(":focus-visible");
    openHistoryEntry(entry);
    if (byKeyboard) $("#tsText")?.focus();
  });
  item.append(row);
  return item;
}

export function renderHistory(): void {
  const list = $("#tsHistoryList");
  const entries = visibleEntries();
  if (list) list.replaceChildren(...entries.map(historyRow));
  setShown($("#tsHistoryEmpty"), entries.length === 0);
}

/** The service's list of the sign-in it was asked for; an answer for a sign-in that is gone is dropped. */
export async function refreshHistory(): Promise<void> {
  if (cachedMe.authenticated) {
    const signIn = currentSignIn();
    let items: HistoryItem[];
    try {
      const answer = (await apiHistory()) as { items?: unknown } | null;
      items = Array.isArray(answer?.items) ? answer.items.filter(isEntryObject) : [];
    } catch {
      items = [];
    }
    if (!signIn.isCurrent()) return;
    serverHistoryItems = items;
  }
  renderHistory();
}
