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

// The writers below touch the document only when the value differs: a write of the same value still
// costs the page a style, layout and paint pass, which texts refreshed every second would pay each time.

/** Shows an element with the given inline display value, or hides it with "none". */
export function setShown(element: HTMLElement | null, shown: boolean, display = ""): void {
  const value = shown ? display : "none";
  if (element && element.style.display !== value) element.style.display = value;
}

/** Sets an element's text; a lone text node keeps its place and only its characters change. */
export function setText(element: Element | null, text: string): void {
  if (!element || element.textContent === text) return;
  const only = element.firstChild;
  if (only instanceof Text && only === element.lastChild) only.data = text;
  else element.textContent = text;
}

export function setHidden(element: HTMLElement | null, hidden: boolean): void {
  if (element && element.hidden !== hidden) element.hidden = hidden;
}

export function setDisabled(element: HTMLButtonElement | HTMLInputElement | null, disabled: boolean): void {
  if (element && element.disabled !== disabled) element.disabled = disabled;
}
