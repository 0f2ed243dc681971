// The action status line and the start button's label.
import { $, setLiveness } from "./dom";
import { createGeneration, type Stamp } from "./generation";
import { tr } from "./i18n";

export type StatusTone = "info" | "ok" | "error";

const TONE_COLOURS: Record<StatusTone, string> = {
  info: "var(--muted)",
  ok: "var(--ok)",
  error: "var(--danger)",
};

/** Each message replaces the one before; its stamp stays current until then. */
const statusMessages = createGeneration();

export function showStatusMessage(message: string, tone: StatusTone = "info"): Stamp {
  const shown = statusMessages.next();
  const line = $("#tsActionStatus");
  if (!line) return shown;
  const text = $("#tsActionStatusText") ?? line;
  text.textContent = message;
  line.dataset.tone = tone;
  setLiveness(line, tone === "error");
  line.style.display = message ? "flex" : "none";
  line.style.color = TONE_COLOURS[tone];
  return shown;
}

/**
 * Takes down the "in progress" line of a flow whose answer was dropped, so it does not promise an
 * outcome that will never come; a later message of anyone else stays.
 */
export function withdrawStatusMessage(shown: Stamp): void {
  if (shown.isCurrent()) showStatusMessage("");
}

export function syncStartButton(): void {
  const button = $("#tsStartBtn");
  if (button) button.textContent = tr("btn_start");
}
