import { expect, test } from "@playwright/test";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { repoRoot } from "../paths";

// Measures the style sheet's own colours with the WCAG 2 contrast formula: the checker in the page
// cannot read text over the page's gradients, so the token pairs are measured here.
const css = readFileSync(join(repoRoot, "page", "styles.css"), "utf8");

type Rgb = [number, number, number];

function token(name: string): Rgb {
  const match = new RegExp(`--${name}:\\s*#([0-9a-f]{6});`, "i").exec(css);
  if (!match) throw new Error(`no token --${name}`);
  return [0, 2, 4].map((at) => parseInt(match[1].slice(at, at + 2), 16)) as Rgb;
}

function over(colour: Rgb, alpha: number, below: Rgb): Rgb {
  return colour.map((channel, i) => channel * alpha + below[i] * (1 - alpha)) as Rgb;
}

function luminance(colour: Rgb): number {
  const [r, g, b] = colour.map((channel) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: Rgb, b: Rgb): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

function placeholderAlpha(): number {
  const match = /::placeholder\s*\{\s*color:\s*rgba\(167, 177, 194, ([\d.]+)\)/.exec(css);
  if (!match) throw new Error("no placeholder colour");
  return Number(match[1]);
}

const surfaces = ["bg", "bg-2", "card", "card-2"];

test("every text colour reads at 4.5 : 1 or more on every surface of the theme", () => {
  const short: string[] = [];
  for (const text of ["text", "muted", "accent", "danger", "ok"]) {
    for (const surface of surfaces) {
      const ratio = contrast(token(text), token(surface));
      if (ratio < 4.5) short.push(`${text} on ${surface}: ${ratio.toFixed(2)}`);
    }
  }
  expect(short).toEqual([]);
});

test("accent-filled controls and placeholders read at 4.5 : 1 or more", () => {
  const pairs: Array<[string, number]> = [
    ["selected tab and language: --bg on --accent", contrast(token("bg"), token("accent"))],
    ["placeholder on a field", contrast(over(token("muted"), placeholderAlpha(), token("bg-2")), token("bg-2"))],
  ];
  for (const [pair, ratio] of pairs) expect(ratio, pair).toBeGreaterThanOrEqual(4.5);
});

test("the focus ring stands out at 3 : 1 or more from every surface", () => {
  for (const surface of surfaces) expect(contrast(token("accent-2"), token(surface)), surface).toBeGreaterThanOrEqual(3);
});
