// The two tabs: work and history.

import { $$ } from "./dom";

export function setTab(tab: string): void {
  for (const button of $$(".ts__tab")) {
    button.setAttribute("aria-selected", String(button.dataset.tab === tab));
  }
  for (const panel of $$(".ts__panel")) {
    panel.setAttribute("aria-hidden", String(panel.dataset.panel !== tab));
  }
}
