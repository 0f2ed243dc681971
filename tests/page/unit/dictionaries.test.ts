import { expect, test } from "@playwright/test";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { I18N } from "../dictionaries";
import { repoRoot } from "../paths";

const languages = ["ru", "en", "kk"] as const;

test("the three dictionaries hold the same 226 keys, each with a non-empty text", () => {
  const ruKeys = Object.keys(I18N.ru).sort();
  expect(ruKeys).toHaveLength(226);
  for (const lang of languages) {
    expect(Object.keys(I18N[lang]).sort(), lang).toEqual(ruKeys);
    const empty = Object.entries(I18N[lang]).filter(([, text]) => text.trim() === "");
    expect(empty, `${lang}: empty texts`).toEqual([]);
  }
});

test("every data-i18n and data-i18n-label key of the markup is in the dictionaries", () => {
  const markup = readFileSync(join(repoRoot, "page", "index.html"), "utf8");
  const keys = [...markup.matchAll(/data-i18n(?:-label)?="([^"]*)"/g)].map((match) => match[1]);
  expect(keys.length).toBeGreaterThan(40);
  const missing = keys.filter((key) => !Object.prototype.hasOwnProperty.call(I18N.ru, key));
  expect(missing).toEqual([]);
});

test("the Russian markup text of each data-i18n element is the Russian dictionary text", () => {
  const markup = readFileSync(join(repoRoot, "page", "index.html"), "utf8");
  const elements = [...markup.matchAll(/data-i18n="([^"]*)">([^<]*)</g)];
  expect(elements.length).toBeGreaterThan(40);
  const differing = elements
    .filter(([, key, text]) => (I18N.ru as Record<string, string>)[key] !== text)
    .map(([, key]) => key);
  expect(differing).toEqual([]);
});

test("the ready-recording text names the start button by its label in every language", () => {
  for (const lang of languages) {
    const dictionary = I18N[lang];
    expect(dictionary.record_ready, lang).toContain(dictionary.btn_start);
  }
});

test("texts with line breaks are the two sample texts, three lines each", () => {
  for (const lang of languages) {
    const multiLine = Object.entries(I18N[lang]).filter(([, text]) => text.includes("\n"));
    expect(multiLine.map(([key]) => key).sort(), lang).toEqual(["demo_summary_text", "demo_transcript_text"]);
    for (const [, text] of multiLine) expect(text.split("\n"), lang).toHaveLength(3);
  }
});
