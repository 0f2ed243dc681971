// English and Kazakh texts are files of the page's own origin, fetched when a language is first
// chosen: the document carries Russian alone, the language of every start.
import { addDictionary, dictionaryFrom, hasDictionary, type LangCode } from "./texts";

const loading = new Map<LangCode, Promise<void>>();

async function fetchDictionary(lang: LangCode): Promise<void> {
  // From the origin's root: the page answers any path, and a relative address would follow it.
  const response = await fetch(`/i18n/${lang}.json`);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  const dictionary = dictionaryFrom(await response.json());
  if (!dictionary) throw new Error(`/i18n/${lang}.json holds no dictionary`);
  addDictionary(lang, dictionary);
}

/** Settles once the language's texts can be shown; one fetch at a time per language. */
export function loadDictionary(lang: LangCode): Promise<void> {
  if (hasDictionary(lang)) return Promise.resolve();
  let pending = loading.get(lang);
  if (!pending) {
    pending = fetchDictionary(lang).finally(() => loading.delete(lang));
    loading.set(lang, pending);
  }
  return pending;
}
