// The dictionaries and the texts that live outside them, free of the DOM.
import { en } from "../../i18n/en";
import { kk } from "../../i18n/kk";
import { ru, type I18nKey } from "../../i18n/ru";

export type { I18nKey };
export type LangCode = "ru" | "en" | "kk";

export const I18N: Record<LangCode, Record<I18nKey, string>> = { ru, en, kk };

export function isLangCode(value: unknown): value is LangCode {
  return value === "ru" || value === "en" || value === "kk";
}

/** The text of a key in a dictionary; empty for a key the dictionary lacks. */
export function dictionaryText(lang: LangCode, key: string): string {
  const dictionary: Record<string, string> = I18N[lang];
  return Object.prototype.hasOwnProperty.call(dictionary, key) ? dictionary[key] : "";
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
