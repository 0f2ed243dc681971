// Handler registration and the start-up sequence of the page.
import { syncAiPanelPlacement } from "./ai-placement";
import { handleGlobalClick } from "./click-dispatch";
import { $ } from "./dom";
import { setLang } from "./i18n";
import { setMode } from "./modes";
import { attachWindowErrorHandlers } from "./monitoring";
import { resolveNoticeModal } from "./notice";
import { setTab } from "./tabs";

/** Attaches the page's handlers; a control that is missing is skipped, never fatal. */
export function attachHandlers(): void {
  attachWindowErrorHandlers();
  document.addEventListener("click", handleGlobalClick);
  $("#tsNoticeOk")?.addEventListener("click", () => resolveNoticeModal("ok"));
  $("#tsNoticeAction")?.addEventListener("click", () => resolveNoticeModal("action"));
  window.addEventListener("resize", syncAiPanelPlacement);
}

export async function init(): Promise<void> {
  setLang("ru");
  syncAiPanelPlacement();
  setTab("work");
  setMode("record");
}
