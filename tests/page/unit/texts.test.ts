import { expect, test } from "@playwright/test";
import { addDictionary, dictionaryFrom, dictionaryText, inlineText, isLangCode } from "../../../page/src/core/texts";
import { I18N } from "../dictionaries";

test("inline messages: Russian for ru, English for en, and for kk unless a Kazakh variant exists", () => {
  const twoLanguages = { ru: "Скопировано ✅", en: "Copied ✅" };
  const threeLanguages = { ru: "Выберите файл", en: "Choose a file", kk: "Файлды таңдаңыз" };
  const cases: Array<[Parameters<typeof inlineText>[0], typeof threeLanguages | typeof twoLanguages, string]> = [
    ["ru", twoLanguages, "Скопировано ✅"],
    ["en", twoLanguages, "Copied ✅"],
    ["kk", twoLanguages, "Copied ✅"],
    ["ru", threeLanguages, "Выберите файл"],
    ["en", threeLanguages, "Choose a file"],
    ["kk", threeLanguages, "Файлды таңдаңыз"],
  ];
  for (const [lang, texts, expected] of cases) expect(inlineText(lang, texts), `${lang} ${texts.ru}`).toBe(expected);
});

test("a key missing from a dictionary reads as empty, object built-ins included", () => {
  addDictionary("en", I18N.en);
  expect(dictionaryText("en", "tab_work")).toBe("Transcription");
  expect(dictionaryText("kk", "no_such_key")).toBe("");
  expect(dictionaryText("ru", "constructor")).toBe("");
  expect(dictionaryText("ru", "__proto__")).toBe("");
});

test("only ru, en and kk are language codes", () => {
  const cases: Array<[unknown, boolean]> = [["ru", true], ["en", true], ["kk", true], ["kz", false], ["", false], [undefined, false]];
  for (const [value, expected] of cases) expect(isLangCode(value), String(value)).toBe(expected);
});

test("a language whose texts have not arrived reads as empty; Russian is always there", () => {
  expect(dictionaryText("kk", "tab_work")).toBe("");
  expect(dictionaryText("ru", "tab_work")).toBe("Транскрибация");
});

test("only an object of texts is taken as a loaded dictionary", () => {
  const cases: Array<[unknown, boolean]> = [
    [{ tab_work: "Transcription" }, true],
    [{}, true],
    [{ tab_work: 1 }, false],
    [["Transcription"], false],
    [null, false],
    ["<!doctype html>", false],
  ];
  for (const [value, taken] of cases) expect(dictionaryFrom(value) !== null, JSON.stringify(value)).toBe(taken);
});
