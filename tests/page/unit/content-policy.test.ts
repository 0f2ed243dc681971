import { expect, test } from "@playwright/test";
import { createHash } from "node:crypto";
import { contentSecurityPolicy } from "../../../page/content-policy.mjs";
import { analyticsTags } from "../../../page/src/peripheral/analytics-tags.mjs";

const hash = (body: string) => `'sha256-${createHash("sha256").update(body, "utf8").digest("base64")}'`;

function directives(policy: string): Record<string, string[]> {
  return Object.fromEntries(policy.split("; ").map((part) => {
    const [name, ...values] = part.split(" ");
    return [name, values];
  }));
}

test("the page's own inline scripts run by hash, nothing else from outside without analytics", () => {
  const html = `<head><script>main()</script></head><body><noscript>x</noscript><script>desktop()</script></body>`;
  expect(directives(contentSecurityPolicy(html, undefined))).toEqual({
    "script-src": ["'self'", "blob:", hash("main()"), hash("desktop()")],
    "object-src": ["'none'"],
    "base-uri": ["'none'"],
    "frame-ancestors": ["'self'"],
  });
});

test("each analytics tag in use adds its script host and its inline loader", () => {
  const analytics = { webCounterId: "12345", siteTagId: "G-ABC123", tagManagerId: "GTM-XYZ9", pixelId: "998877" };
  const tags = analyticsTags(analytics);
  const html = `<head>${tags.head}<script>main()</script></head><body>${tags.body}</body>`;
  const scripts = directives(contentSecurityPolicy(html, analytics))["script-src"];
  expect(scripts.filter((source) => !source.startsWith("'sha256-"))).toEqual([
    "'self'",
    "blob:",
    "https://mc.yandex.ru",
    "https://www.googletagmanager.com",
    "https://connect.facebook.net",
  ]);
  const inline = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(([, body]) => hash(body));
  expect(inline.length).toBe(5);  // four loaders and the main script; the site tag's library has a src
  for (const source of inline) expect(scripts).toContain(source);

  const pixelOnly = directives(contentSecurityPolicy(analyticsTags({ pixelId: "1" }).head, { pixelId: "1" }));
  expect(pixelOnly["script-src"].filter((source) => !source.startsWith("'sha256-"))).toEqual([
    "'self'",
    "blob:",
    "https://connect.facebook.net",
  ]);
});
