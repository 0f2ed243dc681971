// Builds the page into one self-contained document: markup, inline style, the main script,
// then the desktop-integration script; beside it, the recorder's module and the English and
// Kazakh texts, which the page fetches from its own origin.
import { build, transform } from "esbuild";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { contentSecurityPolicy } from "./content-policy.mjs";
import { bundleWithRecorder, RECORDER_PATH } from "./recorder-split.mjs";
import { analyticsTags } from "./src/peripheral/analytics-tags.mjs";

const pageDir = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    out: { type: "string" },
    settings: { type: "string", default: join(pageDir, "..", "settings.json") },
    policy: { type: "string" },
  },
});
if (!args.out) throw new Error("usage: build.mjs --out <file> [--settings <file>] [--policy <file>]");

const settings = JSON.parse(await readFile(args.settings, "utf8"));

// Indentation and blank lines of the markup render as nothing: a run of white space that holds a
// line break becomes that one line break, which still separates inline elements and still breaks
// the line where an element keeps line breaks (no element of the page keeps spaces).
function compactMarkup(markup) {
  return markup.replace(/\n\s+/g, "\n");
}

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// An inline script must not close its own element early.
function inlineScript(name, code) {
  if (/<\/script/i.test(code)) throw new Error(`${name}: bundle contains "</script"`);
  return `<script>${code}</script>`;
}

async function bundleScript(entry) {
  const result = await build({
    entryPoints: [join(pageDir, entry)],
    bundle: true,
    write: false,
    format: "iife",
    target: "es2020",
    minify: true,
    legalComments: "none",
    charset: "utf8",
    define: { QUILLO_SETTINGS: JSON.stringify(settings) },
  });
  return result.outputFiles[0].text.trim();
}

// English and Kazakh go beside the page as JSON, fetched when chosen; Russian is in the script.
const LOADED_LANGUAGES = ["en", "kk"];

async function dictionaryJson(lang) {
  const result = await build({ entryPoints: [join(pageDir, "i18n", `${lang}.ts`)], bundle: true, write: false, format: "esm" });
  const module = await import(`data:text/javascript;base64,${Buffer.from(result.outputFiles[0].text).toString("base64")}`);
  return JSON.stringify(module[lang]);
}

const [template, css, scripts, desktopScript] = await Promise.all([
  readFile(join(pageDir, "index.html"), "utf8"),
  readFile(join(pageDir, "styles.css"), "utf8"),
  bundleWithRecorder({ pageDir, settings, main: "./src/main.ts" }),
  bundleScript("src/desktop/integration.ts"),
]);
const style = (await transform(css, { loader: "css", minify: true })).code.trim();

let html = compactMarkup(template).replace(/\{\{(\w+(?:\.\w+)*)\}\}/g, (match, path) => {
  const value = path.split(".").reduce((node, key) => (node == null ? undefined : node[key]), settings);
  if (value === undefined) throw new Error(`index.html: unknown setting ${match}`);
  return escapeHtml(value);
});
const tags = analyticsTags(settings.analytics);
const slots = {
  "<!-- @analytics-head -->": tags.head,
  "<!-- @analytics-body -->": tags.body,
  "<!-- @style -->": `<style>${style}</style>`,
  "<!-- @main-script -->": inlineScript("src/main.ts", scripts.main),
  "<!-- @desktop-script -->": inlineScript("src/desktop/integration.ts", desktopScript),
};
for (const [slot, content] of Object.entries(slots)) {
  if (!html.includes(slot)) throw new Error(`index.html: missing ${slot}`);
  html = html.replace(slot, () => content);
}

await mkdir(join(dirname(args.out), "i18n"), { recursive: true });
await writeFile(args.out, html);
await writeFile(join(dirname(args.out), RECORDER_PATH), scripts.recorder);
for (const lang of LOADED_LANGUAGES) {
  await writeFile(join(dirname(args.out), "i18n", `${lang}.json`), await dictionaryJson(lang));
}
// The content security policy the host serves the page with.
if (args.policy) await writeFile(args.policy, contentSecurityPolicy(html, settings.analytics));
