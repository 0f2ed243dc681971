// The action status line and the start button's label.
import { $ } from "./dom";
import { tr } from "./i18n";

export type StatusTone = "info" | "ok" | "error";

const TONE_COLOURS: Record<StatusTone, string> = {
  info: "var(--muted)",
  ok: "var(--ok)",
  error: "var(--danger)",
};

export function showStatusMessage(message: string, tone: StatusTone = "info"): void {
  const line = $("#tsActionStatus");
  if (!line) return;
  const text = $("#tsActionStatusText") ?? line;
  text.textContent = message;
  line.dataset.tone = tone;
  line.style.display = message ? "flex" : "none";
  line.style.color = TONE_COLOURS[tone];
}

export function syncStartButton(): void {
  const button = $("#tsStartBtn");
  if (button) button.textContent = tr("btn_start");
}
