// The recorder panel's hint and video choice, which depend only on where the page runs: the page
// draws them itself before its first frame, ahead of the recorder's arrival.
import { inDesktopApp } from "../core/desktop-host";
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import type { I18nKey } from "../core/texts";
import { isSafariBrowser, isYandexBrowser, videoUnavailableInApp } from "./browser";

function recordHintKey(): I18nKey {
  if (inDesktopApp()) return "record_hint_app";
  return isSafariBrowser() ? "record_hint_safari" : isYandexBrowser() ? "record_hint_yandex" : "record_hint";
}

/** Where the app cannot capture the screen, the video choice says so and cannot be taken. */
function syncVideoChoice(): void {
  const unavailable = videoUnavailableInApp();
  const video = $<HTMLInputElement>('input[name="tsRecordKind"][value="video"]');
  if (video) {
    video.disabled = unavailable;
    if (unavailable && video.checked) $<HTMLInputElement>('input[name="tsRecordKind"][value="audio"]')?.click();
  }
  const note = $("#tsRecordVideoUnavailable");
  if (note) note.hidden = !unavailable;
}

export function updateRecordHint(): void {
  const hint = $("#tsRecordHint");
  if (hint) hint.textContent = tr(recordHintKey());
  syncVideoChoice();
}
