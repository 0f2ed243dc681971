// The file card: what is happening to the chosen file, and the selection state behind it.
import { $, setLiveness, setShown } from "../core/dom";
import { tr } from "../core/i18n";
import { currentMode } from "../core/modes";
import { createGeneration, type Stamp } from "../core/generation";
import type { I18nKey } from "../core/texts";
import { durationClock, formatFileSize } from "./file-rules";

export type FileCardState = "empty" | "selected" | "reading" | "ready" | "uploading" | "processing" | "error";
export type FileCardTone = "info" | "ok" | "error";

const PROCESSING_SWITCH_MS = 1400;
const META_SEPARATOR = " \u2022 ";

const CARD_COPY: Record<FileCardState, { title: I18nKey; hint: I18nKey | null; tone: FileCardTone }> = {
  empty: { title: "file_card_empty", hint: null, tone: "info" },
  selected: { title: "file_card_selected", hint: "file_hint_selected", tone: "info" },
  reading: { title: "file_card_reading", hint: "file_hint_selected", tone: "info" },
  ready: { title: "file_card_ready", hint: "file_hint_ready", tone: "ok" },
  uploading: { title: "file_card_uploading", hint: "file_hint_uploading", tone: "info" },
  processing: { title: "file_card_processing", hint: "file_hint_processing", tone: "info" },
  error: { title: "file_card_error", hint: "file_hint_invalid", tone: "error" },
};

/** The clock label, or the dictionary's word for an unknown duration. */
export function formatDurationLabel(totalSeconds: unknown): string {
  return durationClock(totalSeconds) ?? tr("file_meta_duration_unknown");
}

export let selectedFileDurationSeconds: number | null = null;
let fileProcessingTimerId: ReturnType<typeof setTimeout> | null = null;

/** Every choice or clearing of the file is a new selection; the card belongs to the newest. */
const fileSelectionSeq = createGeneration();

/** Starts a new selection (or a clearing): older probes, checks and runs see they are stale. */
export function nextFileSelection(): Stamp {
  return fileSelectionSeq.next();
}

/** The selection in force: a run takes it when it starts and draws the card only while it lasts. */
export function currentFileSelection(): Stamp {
  return fileSelectionSeq.current();
}

/** What the card shows now, so that a redraw in another language keeps its real state. */
let cardView: FileCardView = {};

/** States in which something still works on the file: a redraw must not call it ready. */
const WORKING_STATES: ReadonlySet<string> = new Set<FileCardState>(["selected", "reading", "uploading", "processing"]);

export function setSelectedFileDuration(seconds: number | null): void {
  selectedFileDurationSeconds = seconds;
}

export function fileCardCopy(state: string): { title: string; hint: string; tone: FileCardTone } {
  const copy = CARD_COPY[state as FileCardState] ?? CARD_COPY.empty;
  return { title: tr(copy.title), hint: copy.hint ? tr(copy.hint) : "", tone: copy.tone };
}

export interface FileCardView {
  file?: File | null;
  duration?: number | null;
  state?: string;
  hint?: string;
  tone?: FileCardTone;
}

export function renderSelectedFileCard(view: FileCardView = {}): void {
  cardView = view;
  const { file = null, duration = null, state = "empty", hint, tone } = view;
  const card = $("#tsFileCard");
  const name = $("#tsFileName");
  const meta = $("#tsFileMeta");
  const hintLine = $("#tsFileHint");
  const title = $("#tsFileCardTitle");
  if (!card || !name || !meta || !hintLine || !title) return;
  const copy = fileCardCopy(state);
  title.textContent = copy.title;
  card.dataset.tone = tone || copy.tone;
  setLiveness(card, card.dataset.tone === "error");
  const hintText = hint || copy.hint;
  hintLine.textContent = hintText;
  if (!file) {
    name.textContent = "";
    meta.textContent = "";
    setShown(card, hintText !== "", "block");
    return;
  }
  const size = formatFileSize(file.size);
  name.textContent = file.name;
  meta.textContent =
    `${tr("file_meta_size")}: ${size}${META_SEPARATOR}${tr("file_meta_duration")}: ${formatDurationLabel(duration)}`;
  const fileLine = $("#tsFname");
  if (fileLine) fileLine.textContent = `${file.name} (${size})`;
  setShown(card, true, "block");
}

export function stopFileProcessingTransition(): void {
  if (fileProcessingTimerId !== null) clearTimeout(fileProcessingTimerId);
  fileProcessingTimerId = null;
}

export function clearSelectedFileCard(): void {
  nextFileSelection();
  cardView = {};
  stopFileProcessingTransition();
  selectedFileDurationSeconds = null;
  for (const id of ["#tsFname", "#tsFileName", "#tsFileMeta", "#tsFileHint"]) {
    const element = $(id);
    if (element) element.textContent = "";
  }
  const title = $("#tsFileCardTitle");
  if (title) title.textContent = tr("file_card_empty");
  const card = $("#tsFileCard");
  if (card) card.dataset.tone = "info";
  setShown(card, false);
}

export function selectedFile(): File | null {
  return $<HTMLInputElement>("#tsFile")?.files?.[0] ?? null;
}

export function emptyFileInput(): void {
  const input = $<HTMLInputElement>("#tsFile");
  if (input) input.value = "";
}

/**
 * After a language or mode switch: the chosen file's card again, in the current language. While a
 * probe or a run still works on the file the card keeps that state and that run's file; otherwise
 * the file is ready to be sent.
 */
export function redrawSelectedFileCard(): void {
  const file = selectedFile();
  if (!file) return;
  if (WORKING_STATES.has(cardView.state ?? "")) renderSelectedFileCard(cardView);
  else renderSelectedFileCard({ file, duration: selectedFileDurationSeconds, state: "ready" });
}

export function scheduleFileProcessingState(): void {
  stopFileProcessingTransition();
  fileProcessingTimerId = setTimeout(() => {
    fileProcessingTimerId = null;
    const file = selectedFile();
    if (file && currentMode === "file") {
      renderSelectedFileCard({ file, duration: selectedFileDurationSeconds, state: "processing" });
    }
  }, PROCESSING_SWITCH_MS);
}
