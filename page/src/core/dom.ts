// Element lookup shared by every module of the page.

export function $<T extends Element = HTMLElement>(selector: string): T | null {
  return document.querySelector<T>(selector);
}

export function $$<T extends Element = HTMLElement>(selector: string): T[] {
  return Array.from(document.querySelectorAll<T>(selector));
}

/** Shows an element with the given inline display value, or hides it with "none". */
export function setShown(element: HTMLElement | null, shown: boolean, display = ""): void {
  if (element) element.style.display = shown ? display : "none";
}
