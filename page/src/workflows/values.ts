// Reading loosely typed values of service answers and errors.

/** The value when it is text, else the empty string. */
export function asText(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The message an error carries; the page branches on nothing else. */
export function errorMessageOf(err: unknown): string {
  if (err instanceof Error) return err.message;
  return asText(err);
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
