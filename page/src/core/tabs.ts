// The two tabs: work and history.

import { $$ } from "./dom";

export function setTab(tab: string): void {
  for (const button of $$(".ts__tab")) {
    const selected = button.dataset.tab === tab;
    button.setAttribute("aria-selected", String(selected));
    // Only the selected tab is a stop of the Tab key; the arrows move between tabs.
    button.tabIndex = selected ? 0 : -1;
  }
  for (const panel of $$(".ts__panel")) {
    panel.setAttribute("aria-hidden", String(panel.dataset.panel !== tab));
  }
}
