// The dictionaries and the texts that live outside them, free of the DOM.
import { ru, type I18nKey } from "../../i18n/ru";

export type { I18nKey };
export type LangCode = "ru" | "en" | "kk";
export type Dictionary = Record<I18nKey, string>;

// Russian is part of the page; English and Kazakh join when they are first chosen.
const dictionaries: Partial<Record<LangCode, Dictionary>> = { ru };

export function isLangCode(value: unknown): value is LangCode {
  return value === "ru" || value === "en" || value === "kk";
}

export const hasDictionary = (lang: LangCode): boolean => dictionaries[lang] !== undefined;

export function addDictionary(lang: LangCode, dictionary: Dictionary): void {
  dictionaries[lang] = dictionary;
}

/** A loaded dictionary: an object of texts. Keys it lacks read as empty, as any missing key does. */
export function dictionaryFrom(value: unknown): Dictionary | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  return Object.values(value).every((text) => typeof text === "string") ? (value as Dictionary) : null;
}

/** The text of a key in a dictionary; empty for a key the dictionary lacks or a dictionary not loaded. */
export function dictionaryText(lang: LangCode, key: string): string {
  const dictionary: Record<string, string> | undefined = dictionaries[lang];
  return dictionary !== undefined && Object.prototype.hasOwnProperty.call(dictionary, key) ? dictionary[key] : "";
}

/**
 * A short message kept in code: Russian for "ru", the Kazakh variant for "kk" when there
 * is one, English otherwise.
 */
export function inlineText(lang: LangCode, texts: { ru: string; en: string; kk?: string }): string {
  if (lang === "ru") return texts.ru;
  if (lang === "kk" && texts.kk !== undefined) return texts.kk;
  return texts.en;
}
