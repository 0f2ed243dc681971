// What this browser offers for recording, and its quirks.
import { desktopHostFacts, inDesktopApp } from "../core/desktop-host";
import { $ } from "../core/dom";
import { browserFamily, browserIsMobile, browserIsSafari, browserIsYandex } from "./browser-rules";
import type { RecordKind } from "./state";

const userAgent = (): string => navigator.userAgent ?? "";

// Inside the app there is no browser to advise about, whatever the web view's user agent says.
export const isSafariBrowser = (): boolean => !inDesktopApp() && browserIsSafari(userAgent(), navigator.vendor ?? "");
export const isYandexBrowser = (): boolean => !inDesktopApp() && browserIsYandex(userAgent());
export const isMobileBrowser = (): boolean => browserIsMobile(userAgent());

/** Safari keeps the whole recording and uploads it once after the stop. */
export const shouldUseSingleUploadRecording = (): boolean => isSafariBrowser();

export function hasDisplayMedia(): boolean {
  return typeof navigator.mediaDevices?.getDisplayMedia === "function";
}

export function hasUserMedia(): boolean {
  return typeof navigator.mediaDevices?.getUserMedia === "function";
}

/** The label of the app's device that carries what the computer plays; empty when there is none. */
export const systemSoundDeviceLabel = (): string => desktopHostFacts()?.systemSound ?? "";

/** Inside an app on a system where screen capture cannot work. */
export const videoUnavailableInApp = (): boolean => desktopHostFacts()?.screenCast === false;

export function supportsMeetingRecording(): boolean {
  return Boolean(navigator.mediaDevices) && (hasDisplayMedia() || hasUserMedia()) && typeof window.MediaRecorder === "function";
}

export function getSelectedRecordKind(): RecordKind {
  const checked = $<HTMLInputElement>('input[name="tsRecordKind"]:checked');
  return checked?.value === "video" ? "video" : "audio";
}

export function currentBrowserFamily(): "yandex" | "safari" | "other" {
  return browserFamily(isYandexBrowser(), isSafariBrowser());
}
