// The selected language and the lookup of its texts.
import { dictionaryText, type I18nKey, type LangCode } from "./texts";

export let currentLang: LangCode = "ru";

/** Only the language switch calls this; it redraws the page afterwards. */
export function setCurrentLang(code: LangCode): void {
  currentLang = code;
}

/** The current language's text of a key, looked up at the moment it is shown. */
export function tr(key: I18nKey): string {
  return dictionaryText(currentLang, key);
}
