// Desktop-integration script: the page's last script and its only code that talks to the host.
// Outside the host (no bridge object) it does nothing.
import { desktopHeroLine } from "./hero-line";

interface NativeBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

type DesktopWindow = Window & {
  __nativeBridge?: NativeBridge;
  __quilloStartNativeRecord?: (outputPath: string) => Promise<unknown>;
  __quilloStopNativeRecord?: () => Promise<void>;
};

function integrate(win: DesktopWindow, bridge: NativeBridge): void {
  for (const element of document.querySelectorAll<HTMLElement>(".ts__eyebrow-row a, .ts__eyebrow-row span")) {
    element.style.display = "none";
  }
  document.title = "Quillo";

  win.__quilloStartNativeRecord = async (outputPath: string) => {
    try {
      return await bridge.invoke("start_system_audio_capture", { path: outputPath });
    } catch {
      return null;
    }
  };
  win.__quilloStopNativeRecord = async () => {
    try {
      await bridge.invoke("stop_system_audio_capture");
    } catch {
      // Nothing to tell: the page has no use for a failed stop.
    }
  };

  document.addEventListener("DOMContentLoaded", async () => {
    let platform: unknown;
    try {
      platform = await bridge.invoke("get_platform");
    } catch {
      return;
    }
    const eyebrow = document.querySelector(".ts__eyebrow");
    if (eyebrow) eyebrow.textContent = desktopHeroLine(platform);
  });
}

const win = window as DesktopWindow;
if (win.__nativeBridge) integrate(win, win.__nativeBridge);
