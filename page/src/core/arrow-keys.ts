// Arrow keys inside a row of buttons (the tabs, the input modes, the language switch); the up and
// down arrows stay with the page's scrolling.

const NEXT: Record<string, (at: number, count: number) => number> = {
  ArrowRight: (at, count) => (at + 1) % count,
  ArrowLeft: (at, count) => (at - 1 + count) % count,
  Home: () => 0,
  End: (_at, count) => count - 1,
};

/**
 * Moves the focus to the neighbouring button of `container`, wrapping at the ends; with
 * `activate` the button is also pressed, as a tab list selects the tab it moves to.
 */
export function attachArrowKeys(container: HTMLElement | null, itemSelector: string, activate: boolean): void {
  container?.addEventListener("keydown", (event) => {
    const move = NEXT[event.key];
    if (!move || event.altKey || event.ctrlKey || event.metaKey) return;
    const items = Array.from(container.querySelectorAll<HTMLButtonElement>(itemSelector)).filter(
      (item) => !item.disabled && item.getClientRects().length > 0,
    );
    const at = items.indexOf(event.target as HTMLButtonElement);
    if (at < 0) return;
    event.preventDefault();
    const next = items[move(at, items.length)];
    next.focus();
    if (activate) next.click();
  });
}
