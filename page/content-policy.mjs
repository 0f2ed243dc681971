// Build-time: the content security policy the host serves with the page. Scripts run only when
// they are the page's own inline scripts (by hash) or come from the analytics tags in use; no
// plugins, no <base> that would move where relative addresses point, and no framing by other sites.
import { createHash } from "node:crypto";
import { analyticsScriptOrigins } from "./src/peripheral/analytics-tags.mjs";

const SCRIPT_ELEMENT = /<script(\s[^>]*)?>([\s\S]*?)<\/script>/gi;

function inlineScriptHashes(html) {
  const hashes = [];
  for (const [, attributes = "", body] of html.matchAll(SCRIPT_ELEMENT)) {
    if (/\bsrc\s*=/i.test(attributes)) continue;
    hashes.push(`'sha256-${createHash("sha256").update(body, "utf8").digest("base64")}'`);
  }
  return [...new Set(hashes)];
}

/** The policy for `html`, the finished page built with `analytics`' ids. */
export function contentSecurityPolicy(html, analytics) {
  // blob: carries the recorder's audio worklet, which the page makes itself; only a script that
  // already runs can make a blob address.
  const scripts = ["'self'", "blob:", ...inlineScriptHashes(html), ...analyticsScriptOrigins(analytics)];
  return [
    `script-src ${scripts.join(" ")}`,
    "object-src 'none'",
    "base-uri 'none'",
    "frame-ancestors 'self'",
  ].join("; ");
}
