// The action status line, the header's account controls and the start button's label.
import { cachedMe } from "./account";
import { getStoredToken } from "./api";
import { syncAssistantHint } from "./assistant";
import { $, $$, setLiveness, setShown } from "./dom";
import { createGeneration, type Stamp } from "./generation";
import { tr } from "./i18n";
import { syncMeetingUi } from "../recording/panel";
import { syncResendButton } from "../workflows/result-view";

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

/**
 * The header follows the stored token, so a token the service rejects still looks signed in;
 * everything else follows the snapshot's `authenticated`.
 */
export function updateStatusText(): void {
  const signedIn = getStoredToken() !== null;
  setShown($("#tsLogoutBtn"), signedIn);
  const email = $("#tsEmail");
  if (email) {
    email.textContent = signedIn ? (cachedMe.email ?? "") : "";
    setShown(email, signedIn);
  }
  for (const button of $$("[data-auth-open]")) setShown(button, !signedIn);
  syncStartButton();
  syncResendButton();
  syncMeetingUi();
  syncAssistantHint();
}

export function syncStartButton(): void {
  const button = $("#tsStartBtn");
  if (button) button.textContent = tr("btn_start");
}
