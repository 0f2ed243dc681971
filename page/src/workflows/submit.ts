// A file or link transcription: the background offer, the delivery check, the request, then a
// result on screen or a job handed to the poller.
import { cachedMe, claimAccount, isAccountGone } from "../core/account";
import { syncAssistantHint } from "../core/assistant";
import { openModal } from "../core/auth";
import { $ } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { reportFrontendError } from "../core/monitoring";
import { finishProgress, resetProgress, startProgress } from "../core/progress";
import { ensureDeliveryAuth, setPendingSubmitAfterAuth } from "../core/sign-in";
import { showStatusMessage } from "../core/status";
import { inlineText } from "../core/texts";
import { trackTranscriptionAttempt, trackTranscriptionError } from "../peripheral/analytics";
import { apiTranscribeLink } from "./link-api";
import { apiTranscribeFile } from "./upload-api";
import { showBackgroundPrompt } from "./background-prompt";
import {
  currentFileSelection,
  renderSelectedFileCard,
  scheduleFileProcessingState,
  selectedFile,
  selectedFileDurationSeconds,
  stopFileProcessingTransition,
  type FileCardView,
} from "./file-card";
import { precheckFileBeforeUpload } from "./file-selection";
import { handOffBackgroundRun, showFinishedRun } from "./finished-run";
import { handleLinkProcessingError } from "./link-failure";
import { handleLikelyFileUploadNetworkError } from "./upload-failure";
import { errorLine, errorMessageOf } from "./answer-rules";

export interface SubmitOptions {
  skipOffer?: boolean;
  forceBackground?: boolean;
}

export interface SubmitRun {
  mode: "file" | "link";
  sendEmail: boolean;
  sendAudio: boolean;
  background: boolean;
}

function runInProgressText(run: SubmitRun): string {
  return run.background
    ? tr("bg_status_starting")
    : inlineText(currentLang, { ru: "Идёт транскрибация...", en: "Transcription in progress..." });
}

function makeBackgroundRun(run: SubmitRun): void {
  run.background = true;
  run.sendEmail = true;
  const box = $<HTMLInputElement>("#tsSendEmail");
  if (box) box.checked = true;
  syncAssistantHint();
}

function trackRunError(run: SubmitRun, err: unknown): void {
  trackTranscriptionError({ mode: run.mode, background: run.background, errorType: "api_error", errorMessage: errorMessageOf(err) });
}

/** Offers the background run; false when the run is deferred until the user has signed in. */
async function offerBackgroundRun(run: SubmitRun, options: SubmitOptions): Promise<boolean> {
  if (options.skipOffer) {
    if (options.forceBackground) makeBackgroundRun(run);
    return true;
  }
  if ((await showBackgroundPrompt()) === "secondary") return true;
  if (!cachedMe.authenticated) {
    setPendingSubmitAfterAuth({ forceBackground: true });
    openModal("login");
    return false;
  }
  makeBackgroundRun(run);
  return true;
}

/** The offer and the delivery check shared by both modes; false ends the run. */
async function prepareRun(run: SubmitRun, options: SubmitOptions): Promise<boolean> {
  if (!(await offerBackgroundRun(run, options))) return false;
  return (await ensureDeliveryAuth(run.sendEmail, run.sendAudio)) || run.background;
}

export async function submitLink(run: SubmitRun, options: SubmitOptions): Promise<void> {
  const link = ($<HTMLInputElement>("#tsLink")?.value ?? "").trim();
  if (!link) {
    showStatusMessage(inlineText(currentLang, { ru: "Вставьте ссылку", en: "Please paste a link" }), "error");
    return;
  }
  if (!(await prepareRun(run, options))) return;
  const account = claimAccount();
  const bar = startProgress();
  try {
    trackTranscriptionAttempt({ mode: "link", background: run.background });
    showStatusMessage(runInProgressText(run), "info");
    const answer = await apiTranscribeLink(link, run.sendEmail, run.sendAudio, run.background);
    if (run.background) handOffBackgroundRun({ mode: "link", account, bar }, answer);
    else await showFinishedRun({ ...run, account, bar }, answer);
  } catch (err) {
    console.error(err);
    if (isAccountGone(account)) return;
    trackRunError(run, err);
    if (!(await handleLinkProcessingError(err))) showStatusMessage(errorLine(currentLang, err), "error");
  } finally {
    resetProgress(bar);
  }
}

export async function submitFile(run: SubmitRun, options: SubmitOptions): Promise<void> {
  const file = selectedFile();
  if (!file) {
    const hint = inlineText(currentLang, {
      ru: "Сначала выберите аудио или видео файл.",
      kk: "Алдымен аудио немесе видео файлды таңдаңыз.",
      en: "Choose an audio or video file first.",
    });
    renderSelectedFileCard({ state: "error", tone: "error", hint });
    showStatusMessage(inlineText(currentLang, { ru: "Выберите файл", en: "Choose a file" }), "error");
    return;
  }
  // The run draws the card only while this file stays the chosen one.
  const card = currentFileSelection();
  const drawCard = (view: FileCardView) => {
    if (card.isCurrent()) renderSelectedFileCard({ file, duration: selectedFileDurationSeconds, ...view });
  };
  if (!(await prepareRun(run, options))) return;
  if (!(await precheckFileBeforeUpload(file))) return;
  const account = claimAccount();
  const bar = startProgress();
  try {
    drawCard({ state: "uploading" });
    if (card.isCurrent()) scheduleFileProcessingState();
    trackTranscriptionAttempt({ mode: "file", background: run.background });
    showStatusMessage(runInProgressText(run), "info");
    let answer;
    try {
      answer = await apiTranscribeFile(file, run.sendEmail, run.sendAudio, run.background, bar);
    } finally {
      // The switch to "processing" must never replace the card of a finished or failed run.
      stopFileProcessingTransition();
    }
    if (run.background) {
      if (!handOffBackgroundRun({ mode: "file", account, bar, file, card }, answer)) drawCard({ state: "ready" });
      return;
    }
    await finishProgress(bar);
    // The sign-in that asked is gone: the file is only ready to be sent again.
    if (isAccountGone(account)) return drawCard({ state: "ready" });
    const hint = inlineText(currentLang, {
      ru: "Транскрибация завершена. Ниже уже доступны текст и саммари.",
      kk: "Транскрипция аяқталды. Төменде мәтін мен саммари дайын.",
      en: "Transcription finished. The text and summary are available below.",
    });
    drawCard({ state: "ready", tone: "ok", hint });
    await showFinishedRun({ ...run, account, bar }, answer, true);
  } catch (err) {
    console.error(err);
    if (isAccountGone(account)) return drawCard({ state: "ready" });
    const message = errorMessageOf(err);
    drawCard({ state: "error", tone: "error", hint: message || tr("file_hint_invalid") });
    trackRunError(run, err);
    void reportFrontendError({
      title: "File transcription submit failed",
      message: message || "Unknown file upload error",
      route: "/api/transcribe/file",
      context: { file_name: file.name, file_size: typeof file.size === "number" ? file.size : null, background: run.background },
    });
    if (!(await handleLikelyFileUploadNetworkError(err, file))) showStatusMessage(errorLine(currentLang, err), "error");
  } finally {
    resetProgress(bar);
  }
}
