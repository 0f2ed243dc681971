// Keyboard and focus rules shared by the page's dialogs: focus moves in when one opens, stays
// inside while it is open, and goes back to the control that opened it when it closes.

const FOCUSABLE = "button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), a[href], [tabindex]:not([tabindex='-1'])";

interface OpenDialog {
  modal: HTMLElement;
  opener: HTMLElement | null;
}

/** Open dialogs, the newest last; keys act on the newest. */
const openDialogs: OpenDialog[] = [];

function isShown(element: HTMLElement): boolean {
  return element.isConnected && element.getClientRects().length > 0;
}

function focusableIn(modal: HTMLElement): HTMLElement[] {
  return Array.from(modal.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(isShown);
}

export function isDialogOpen(modal: HTMLElement | null): boolean {
  return modal !== null && openDialogs.some((entry) => entry.modal === modal);
}

/**
 * Shows a dialog and moves the focus to `focusTarget`. Opening one that is already open only moves
 * the focus, so its opener stays the control outside it.
 */
export function openDialog(modal: HTMLElement | null, focusTarget: HTMLElement | null): void {
  if (!modal) return;
  modal.setAttribute("aria-hidden", "false");
  if (!isDialogOpen(modal)) {
    const active = document.activeElement;
    const opener = active instanceof HTMLElement && active !== document.body && !modal.contains(active) ? active : null;
    openDialogs.push({ modal, opener });
  }
  focusTarget?.focus();
}

/** Hides a dialog; the focus goes back to its opener, or to `fallback` when the opener is gone. */
export function closeDialog(modal: HTMLElement | null, fallback: HTMLElement | null = null): void {
  if (!modal) return;
  modal.setAttribute("aria-hidden", "true");
  const index = openDialogs.findIndex((entry) => entry.modal === modal);
  if (index < 0) return;
  const [{ opener }] = openDialogs.splice(index, 1);
  // Only a focus that was inside the dialog (or lost with it) is moved; one the user put
  // elsewhere meanwhile stays.
  const active = document.activeElement;
  if (active && active !== document.body && !modal.contains(active)) return;
  const target = [opener, fallback].find((candidate) => candidate && isShown(candidate));
  target?.focus();
}

function trapTab(event: KeyboardEvent, modal: HTMLElement): void {
  const items = focusableIn(modal);
  event.preventDefault();
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  const step = event.shiftKey ? -1 : 1;
  const next = at < 0 ? (event.shiftKey ? items.length - 1 : 0) : (at + step + items.length) % items.length;
  items[next].focus();
}

/** Enter in a field presses the primary button of the step the field belongs to. */
function submitStep(event: KeyboardEvent, modal: HTMLElement): void {
  const field = event.target;
  if (!(field instanceof HTMLInputElement) || !modal.contains(field)) return;
  const step = field.closest<HTMLElement>(".ts__modal-step") ?? modal;
  const primary = Array.from(step.querySelectorAll<HTMLButtonElement>("button.ts__btn--primary")).find(isShown);
  if (!primary) return;
  event.preventDefault();
  primary.click();
}

/** Escape presses the dialog's visible cancel button; a dialog without one ignores it. */
function cancel(event: KeyboardEvent, modal: HTMLElement): void {
  const cancelButton = Array.from(modal.querySelectorAll<HTMLElement>("[data-close]")).find(isShown);
  if (!cancelButton) return;
  event.preventDefault();
  cancelButton.click();
}

export function handleDialogKeys(event: KeyboardEvent): void {
  // A dialog hidden some other way no longer holds the keys.
  while (openDialogs.length > 0 && openDialogs[openDialogs.length - 1].modal.getAttribute("aria-hidden") !== "false") openDialogs.pop();
  const top = openDialogs[openDialogs.length - 1];
  if (!top || event.defaultPrevented || event.isComposing) return;
  if (event.key === "Tab") trapTab(event, top.modal);
  else if (event.key === "Enter") submitStep(event, top.modal);
  else if (event.key === "Escape") cancel(event, top.modal);
}
