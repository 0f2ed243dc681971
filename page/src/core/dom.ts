// Element lookup shared by every module of the page.

export function $<T extends Element = HTMLElement>(selector: string): T | null {
  return document.querySelector<T>(selector);
}

export function $$<T extends Element = HTMLElement>(selector: string): T[] {
  return Array.from(document.querySelectorAll<T>(selector));
}

/** Errors interrupt a screen reader; everything else waits its turn. */
export function setLiveness(element: HTMLElement, urgent: boolean): void {
  element.setAttribute("aria-live", urgent ? "assertive" : "polite");
}

/** Shows an element with the given inline display value, or hides it with "none". */
export function setShown(element: HTMLElement | null, shown: boolean, display = ""): void {
  if (element) element.style.display = shown ? display : "none";
}
