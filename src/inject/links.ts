// External links: a click on an anchor that opens a new window with a web, mail or telephone
// address goes to the system's default handler instead of the web view.
import { hostConfig, messageHandler } from "./host_config";

const EXTERNAL_SCHEMES = ["http://", "https://", "mailto:", "tel:"];

function onClick(event: MouseEvent): void {
  const target = event.target instanceof Element ? event.target : null;
  const anchor = target?.closest("a");
  if (!anchor) return;
  const href = anchor.href;
  if (!href || anchor.target !== "_blank") return;
  if (!EXTERNAL_SCHEMES.some((scheme) => href.startsWith(scheme))) return;
  event.preventDefault();
  messageHandler("quilloLink")?.postMessage({ key: hostConfig.key, url: href });
}

function listen(): void {
  document.body.addEventListener("click", onClick);
}

if (document.readyState === "interactive" || document.readyState === "complete") {
  listen();
} else {
  document.addEventListener("DOMContentLoaded", listen);
}
