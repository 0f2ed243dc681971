// Reading loosely typed values of service answers and errors.
import { inlineText, type LangCode } from "../core/texts";

/** The value when it is text, else the empty string. */
export function asText(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The message an error carries; the page branches on nothing else. */
export function errorMessageOf(err: unknown): string {
  if (err instanceof Error) return err.message;
  return asText(err);
}

/** The status line of a failed request: "Ошибка: " or "Error: " and the error's message. */
export function errorLine(lang: LangCode, err: unknown): string {
  return inlineText(lang, { ru: "Ошибка: ", en: "Error: " }) + errorMessageOf(err);
}

/** Only web addresses become links: a "javascript:" or data URL from an answer is never followed. */
export function isWebUrl(url: string, base: string): boolean {
  try {
    const { protocol } = new URL(url, base);
    return protocol === "https:" || protocol === "http:";
  } catch {
    return false;
  }
}
