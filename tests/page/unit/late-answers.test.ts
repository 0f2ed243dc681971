import { expect, test } from "@playwright/test";
import { pathSegment } from "../../../page/src/core/api-rules";
import { allCurrent, createGeneration } from "../../../page/src/core/generation";
import { fitHistory, type HistoryEntry } from "../../../page/src/workflows/history-store";

test("a turn's stamp goes stale when the next turn begins, and only then", () => {
  const turns = createGeneration();
  const first = turns.next();
  const sameTurn = turns.current();
  expect([first.isCurrent(), sameTurn.isCurrent()]).toEqual([true, true]);
  const other = createGeneration().next();
  const both = allCurrent(first, other);
  turns.next();
  expect([first.isCurrent(), sameTurn.isCurrent(), other.isCurrent(), both.isCurrent()]).toEqual([false, false, true, false]);
});

test("identifiers go into a path as one escaped segment; those that would move the path are refused", () => {
  const cases: Array<[unknown, string]> = [
    ["tr_12_ab", "tr_12_ab"],
    [42, "42"],
    ["../history", "..%2Fhistory"],
    ["a/b?c#d", "a%2Fb%3Fc%23d"],
    ["..%2F", "..%252F"],
    ["...", "..."],
  ];
  for (const [id, segment] of cases) expect(pathSegment(id), String(id)).toBe(segment);
  for (const id of ["", ".", "..", null, undefined, { id: 1 }]) expect(() => pathSegment(id), String(id)).toThrow(/Invalid identifier/);
});

function entry(id: string, text: string, summary = ""): HistoryEntry {
  return { id, email: "guest", title: id, text, summary, media_url: "", date: "2026-01-01T00:00:00.000Z" };
}

/** A storage of `budget` characters that keeps the last value it accepted. */
function storage(budget: number) {
  const store = { value: null as string | null, writes: 0 };
  const write = (json: string) => {
    store.writes += 1;
    if (json.length > budget) return false;
    store.value = json;
    return true;
  };
  return { store, write };
}

const stored = (value: string | null) => (JSON.parse(value ?? "null") as HistoryEntry[] | null)?.map((item) => [item.id, item.text.length]);

test("the local history keeps what fits: the oldest entries go first, then the newest one's long texts", () => {
  const items = [entry("new", "n".repeat(300)), entry("a", "a".repeat(300)), entry("b", "b".repeat(300)), entry("c", "c".repeat(300))];
  const size = (count: number) => JSON.stringify(items.slice(0, count)).length;
  const cases: Array<[string, number, Array<[string, number]> | null, boolean]> = [
    ["everything fits", size(4), [["new", 300], ["a", 300], ["b", 300], ["c", 300]], true],
    ["the oldest goes", size(3), [["new", 300], ["a", 300], ["b", 300]], true],
    ["only the newest fits", size(2) - 1, [["new", 300]], true],
    ["the newest is shortened to the room left", size(1) - 100, [["new", 200]], true],
    ["not even an empty newest entry fits", 50, null, false],
  ];
  for (const [name, budget, expected, saved] of cases) {
    const { store, write } = storage(budget);
    expect(fitHistory(items, write), name).toBe(saved);
    if (expected === null) expect(store.value, name).toBeNull();
    else expect(stored(store.value), name).toEqual(expected);
    // A search, not one write per dropped entry.
    expect(store.writes, name).toBeLessThan(25);
  }
});

test("a shortened text ends in an ellipsis; the summary is cut the same way", () => {
  const { store, write } = storage(JSON.stringify([entry("x", "", "")]).length + 2 * 41);
  expect(fitHistory([entry("x", "t".repeat(500), "s".repeat(500))], write)).toBe(true);
  const [kept] = JSON.parse(store.value!) as HistoryEntry[];
  expect(kept.text).toMatch(/^t{40}…$/);
  expect(kept.summary).toMatch(/^s{40}…$/);
});
