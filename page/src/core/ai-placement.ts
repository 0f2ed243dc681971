// Keeps the AI panel in the mount that the window width shows.
import { $ } from "./dom";

const NARROW_WINDOW = "(max-width: 920px)";

export function syncAiPanelPlacement(): void {
  const panel = $("#tsAiPanel");
  if (!panel) return;
  const mount = $(window.matchMedia(NARROW_WINDOW).matches ? "#tsAiMountMobile" : "#tsAiMountDesktop");
  if (mount && panel.parentElement !== mount) mount.appendChild(panel);
}
