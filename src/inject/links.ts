// External links: a click on an anchor that opens a new window with a web, mail or telephone
// address goes to the system's default handler instead of the web view; so does one into the
// private origin, which the host sends to the public site.
import { hostConfig, onPrivateOrigin } from "./host_config";
import { hostTransport, type Transport } from "./transport";

const EXTERNAL_SCHEMES = ["http://", "https://", "mailto:", "tel:"];

function interceptClicks(transport: Transport): void {
  function onClick(event: MouseEvent): void {
    const target = event.target instanceof Element ? event.target : null;
    const anchor = target?.closest("a");
    if (!anchor) return;
    const href = anchor.href;
    if (!href || anchor.target !== "_blank") return;
    const intoPrivateOrigin = hostConfig.origin !== undefined && href.startsWith(`${hostConfig.origin}/`);
    if (!intoPrivateOrigin && !EXTERNAL_SCHEMES.some((scheme) => href.startsWith(scheme))) return;
    event.preventDefault();
    transport.openLink({ key: hostConfig.key, url: href });
  }

  const listen = () => document.body.addEventListener("click", onClick);
  if (document.readyState === "interactive" || document.readyState === "complete") {
    listen();
  } else {
    document.addEventListener("DOMContentLoaded", listen);
  }
}

const transport = onPrivateOrigin() ? hostTransport() : undefined;
if (transport) interceptClicks(transport);
