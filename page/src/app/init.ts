// Handler registration and the start-up sequence of the page.
import { currentSignIn, setCachedMe } from "../core/account";
import { syncAiPanelPlacement } from "../core/ai-placement";
import { apiMe } from "../core/api";
import { onAssistantAction, onAssistantClose, syncAssistantHint } from "../core/assistant";
import { onAuthSend } from "../core/auth";
import { attachArrowKeys } from "../core/arrow-keys";
import { handleDialogKeys } from "../core/dialog";
import { $ } from "../core/dom";
import { attachLiveMirrors } from "../core/live-mirror";
import { currentMode, setMode } from "../core/modes";
import { attachWindowErrorHandlers } from "../core/monitoring";
import { resolveNoticeModal } from "../core/notice";
import { setTab } from "../core/tabs";
import { initReviewsSection, loadReviews } from "../peripheral/reviews";
import { attachLeaveGuard } from "../recording/leave-guard";
import { attachAiPanelHandlers } from "../workflows/ai-panel";
import { attachDropZone, handleFileChange } from "../workflows/file-selection";
import { refreshHistory } from "../workflows/history";
import { clearTranscriptResult, onClearResult, onCopyTranscript, onResendEmail } from "../workflows/result-actions";
import { renderSummary } from "../workflows/result-view";
import { resolveBackgroundModal } from "../workflows/background-prompt";
import { onTranslateApply, onTranslateToggle } from "../workflows/translation";
import { handleGlobalClick } from "./click-dispatch";
import { setLang } from "./language";
import { loadRecorderAfterFirstPaint, recoverStoredRecording, withRecorder } from "./recorder-load";
import { onAuthVerify, onLogout, updateStatusText } from "./session";
import { handleTranscriptionSubmit } from "./submit";
import { wireRedraws } from "./wiring";

/** Attaches the page's handlers; a control that is missing is skipped, never fatal. */
export function attachHandlers(): void {
  attachWindowErrorHandlers();
  wireRedraws();
  document.addEventListener("click", handleGlobalClick);
  document.addEventListener("keydown", handleDialogKeys);
  attachArrowKeys($(".ts__tabs"), ".ts__tab", true);
  attachArrowKeys($(".ts__toggle"), ".ts__toggleBtn", false);
  attachArrowKeys($(".ts__lang"), ".ts__langbtn", false);
  attachLiveMirrors();
  $("#tsFile")?.addEventListener("change", () => void handleFileChange());
  $("#tsSendEmail")?.addEventListener("change", syncAssistantHint);
  $("#tsSendAudio")?.addEventListener("change", syncAssistantHint);
  $("#tsAssistantClose")?.addEventListener("click", onAssistantClose);
  $("#tsAssistantAction")?.addEventListener("click", onAssistantAction);
  $("#tsRecordStart")?.addEventListener("click", () => void withRecorder((recorder) => recorder.onRecordStart()));
  $("#tsRecordStop")?.addEventListener("click", () => void withRecorder((recorder) => recorder.onRecordStop()));
  $("#tsRecordPause")?.addEventListener("click", () => void withRecorder((recorder) => recorder.onRecordPause()));
  $("#tsRecordSave")?.addEventListener("click", () => void withRecorder((recorder) => recorder.onRecordSave()));
  $("#tsRecordSendFiles")?.addEventListener("click", () => void withRecorder((recorder) => recorder.onRecordSendFiles()));
  attachDropZone();
  $("#tsCopyBtn")?.addEventListener("click", () => void onCopyTranscript());
  attachAiPanelHandlers();
  $("#tsTranslateBtn")?.addEventListener("click", onTranslateToggle);
  $("#tsTranslateApplyBtn")?.addEventListener("click", () => void onTranslateApply());
  $("#tsResendBtn")?.addEventListener("click", () => void onResendEmail());
  $("#tsClearBtn")?.addEventListener("click", onClearResult);
  $("#tsNoticeOk")?.addEventListener("click", () => resolveNoticeModal("ok"));
  $("#tsNoticeAction")?.addEventListener("click", () => resolveNoticeModal("action"));
  $("#tsBackgroundPrimary")?.addEventListener("click", () => resolveBackgroundModal("primary"));
  $("#tsBackgroundSecondary")?.addEventListener("click", () => resolveBackgroundModal("secondary"));
  $("#tsLogoutBtn")?.addEventListener("click", onLogout);
  window.addEventListener("resize", syncAiPanelPlacement);
  $("#tsForm")?.addEventListener("submit", (event) => {
    event.preventDefault();
    void handleTranscriptionSubmit();
  });
  $("#authSend")?.addEventListener("click", () => void onAuthSend());
  $("#authVerify")?.addEventListener("click", () => void onAuthVerify());
  attachLeaveGuard();
}

export async function init(): Promise<void> {
  loadRecorderAfterFirstPaint();
  setLang("ru");
  syncAiPanelPlacement();
  renderSummary("");
  clearTranscriptResult();
  // A sign-in or sign-out while the service is asked makes its answer stale.
  const signIn = currentSignIn();
  const me = await apiMe();
  if (signIn.isCurrent()) setCachedMe(me);
  updateStatusText();
  await refreshHistory();
  setTab("work");
  // The markup starts in record mode; a mode the user picked meanwhile, with its file or link, stays.
  if (currentMode === "record") setMode("record");
  await recoverStoredRecording();
  await loadReviews();
  initReviewsSection();
}
