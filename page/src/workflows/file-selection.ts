// Choosing a file: the type check, the duration probe, the empty-file check and the drop zone.
import { $ } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { inlineText } from "../core/texts";
import {
  clearSelectedFileCard,
  emptyFileInput,
  nextFileSelection,
  renderSelectedFileCard,
  selectedFileDurationSeconds,
  setSelectedFileDuration,
  stopFileProcessingTransition,
} from "./file-card";

const DROP_BORDER_ACTIVE = "rgba(94,234,212,.7)";
const DROP_BORDER_IDLE = "rgba(94,234,212,.25)";

const EMPTY_FILE_HINT = {
  ru: "Файл пустой. Выберите файл с данными и попробуйте снова.",
  kk: "Файл бос. Деректері бар файлды таңдап, қайта көріңіз.",
  en: "The file is empty. Choose a file with data and try again.",
};
const EMPTY_FILE_STATUS = {
  ru: "Пустой файл нельзя отправить",
  kk: "Бос файлды жіберу мүмкін емес",
  en: "Empty files cannot be uploaded",
};

export function isMediaType(type: string): boolean {
  const lower = type.toLowerCase();
  return lower.startsWith("audio/") || lower.startsWith("video/");
}

/** Reads the playing time from the media's metadata only, then releases the resource. */
export function readFileDurationSeconds(file: File): Promise<number | null> {
  const type = (file.type || "").toLowerCase();
  if (!isMediaType(type)) return Promise.resolve(null);
  return new Promise((resolve, reject) => {
    const media = document.createElement(type.startsWith("video/") ? "video" : "audio");
    const url = URL.createObjectURL(file);
    const cleanUp = () => {
      URL.revokeObjectURL(url);
      media.removeAttribute("src");
      media.load();
    };
    media.preload = "metadata";
    media.addEventListener("loadedmetadata", () => {
      const duration = media.duration;
      cleanUp();
      resolve(Number.isFinite(duration) ? duration : null);
    });
    media.addEventListener("error", () => {
      cleanUp();
      reject(new Error("duration_unavailable"));
    });
    media.src = url;
  });
}

export async function precheckFileBeforeUpload(file: File | null): Promise<boolean> {
  const size = file?.size;
  if (file && typeof size === "number" && Number.isFinite(size) && size > 0) return true;
  renderSelectedFileCard({
    file,
    duration: selectedFileDurationSeconds,
    state: "error",
    hint: inlineText(currentLang, EMPTY_FILE_HINT),
    tone: "error",
  });
  showStatusMessage(inlineText(currentLang, EMPTY_FILE_STATUS), "error");
  return false;
}

export async function handleFileChange(): Promise<void> {
  const selection = nextFileSelection();
  const file = $<HTMLInputElement>("#tsFile")?.files?.[0] ?? null;
  stopFileProcessingTransition();
  setSelectedFileDuration(null);
  if (!file) {
    clearSelectedFileCard();
    return;
  }
  if (!isMediaType(file.type || "")) {
    emptyFileInput();
    renderSelectedFileCard({ file, state: "error" });
    showStatusMessage(tr("file_hint_invalid"), "error");
    return;
  }
  renderSelectedFileCard({ file, state: "selected" });

  let duration: number | null = null;
  try {
    duration = await readFileDurationSeconds(file);
  } catch {
    duration = null; // an unreadable duration is only unknown, never an error
  }
  if (!selection.isCurrent()) return;
  setSelectedFileDuration(duration);
  renderSelectedFileCard({ file, duration, state: "reading" });

  try {
    const allowed = await precheckFileBeforeUpload(file);
    if (!selection.isCurrent()) return;
    if (allowed) {
      renderSelectedFileCard({ file, duration, state: "ready" });
      showStatusMessage(tr("file_hint_ready"), "ok");
    } else {
      emptyFileInput();
    }
  } catch {
    if (selection.isCurrent()) renderSelectedFileCard({ file, duration, state: "error" });
  }
}

function setDropBorder(zone: HTMLElement, colour: string): void {
  zone.style.borderColor = colour;
}

export function attachDropZone(): void {
  const zone = $("#tsDrop");
  const input = $<HTMLInputElement>("#tsFile");
  if (!zone || !input) return;
  for (const type of ["dragenter", "dragover"]) {
    zone.addEventListener(type, (event) => {
      event.preventDefault();
      setDropBorder(zone, DROP_BORDER_ACTIVE);
    });
  }
  for (const type of ["dragleave", "drop"]) {
    zone.addEventListener(type, (event) => {
      event.preventDefault();
      setDropBorder(zone, DROP_BORDER_IDLE);
    });
  }
  zone.addEventListener("drop", (event) => {
    const files = (event as DragEvent).dataTransfer?.files;
    if (!files || files.length === 0) return;
    input.files = files;
    input.dispatchEvent(new Event("change"));
  });
}
