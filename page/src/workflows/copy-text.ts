// Copying a text area's text, for the transcript and the AI answer alike.
import { currentLang } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { inlineText } from "../core/texts";

/** Copies a text area's value and says so on the status line. */
export async function copyAreaText(area: HTMLTextAreaElement | null): Promise<void> {
  const text = area?.value ?? "";
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Without the asynchronous clipboard (no permission, no secure context) the old command still works.
    area?.select();
    document.execCommand("copy");
  }
  showStatusMessage(inlineText(currentLang, { ru: "Скопировано ✅", en: "Copied ✅" }), "info");
}
