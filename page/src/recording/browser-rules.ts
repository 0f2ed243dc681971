// Which browser a user agent names, for its recording quirks; free of the page.
const SAFARI_EXCLUDED = /CriOS|Chrome|Chromium|Edg|OPR|Firefox|FxiOS|Android/i;

export function browserIsSafari(userAgent: string, vendor: string): boolean {
  return /Safari/i.test(userAgent) && /Apple/i.test(vendor) && !SAFARI_EXCLUDED.test(userAgent);
}

export function browserIsYandex(userAgent: string): boolean {
  return /YaBrowser|Yowser/i.test(userAgent);
}

export function browserIsMobile(userAgent: string): boolean {
  return /Android|iPhone|iPad|iPod|Mobile/i.test(userAgent);
}

export function browserFamily(yandex: boolean, safari: boolean): "yandex" | "safari" | "other" {
  if (yandex) return "yandex";
  return safari ? "safari" : "other";
}
