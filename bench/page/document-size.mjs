// The page document as the host embeds it: brotli at the embedding tool's settings (best quality,
// largest window), with what each part of the document weighs compressed alone, so that a miss
// shows where the bytes are, and what the recorder and the texts fetched beside it weigh. Sizes do
// not vary, so one run.
//   node bench/page/document-size.mjs --page build/dist/index.html
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { parseArgs } from "node:util";
import { brotliCompressSync, constants } from "node:zlib";
import { emitRow } from "../lib/rows.mjs";

const { values: args } = parseArgs({ options: { page: { type: "string" } } });
if (!args.page) throw new Error("usage: document-size.mjs --page <built index.html>");

const brotli = (text) =>
  brotliCompressSync(Buffer.from(text), {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
      [constants.BROTLI_PARAM_MODE]: constants.BROTLI_MODE_GENERIC,
    },
  }).length;

const html = readFileSync(args.page, "utf8");
const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((match) => match[1]);
const style = html.match(/<style>([\s\S]*?)<\/style>/)?.[1] ?? "";
const markup = html.replace(/<script>[\s\S]*?<\/script>|<style>[\s\S]*?<\/style>/g, "");

emitRow({
  figure: "3 page document, brotli",
  unit: "bytes",
  values: [brotli(html)],
  reference: { label: "built page, uncompressed", values: [Buffer.byteLength(html)] },
  target: { below: 32_000 },
});
for (const [part, text] of [
  ["inline scripts", scripts.join("")],
  ["inline style", style],
  ["markup", markup],
]) {
  emitRow({
    figure: `3 (diagnosis) ${part} alone, brotli`,
    unit: "bytes",
    values: [brotli(text)],
    reference: { label: "uncompressed", values: [Buffer.byteLength(text)] },
    target: {},
  });
}
// Not part of the document: what the page fetches from its own origin, the recorder after its
// first frame and a language's texts when it is first chosen.
for (const [file, what] of [
  ["recorder.js", "recorder beside the page, fetched after the first frame"],
  ["i18n/en.json", "English texts beside the page, fetched when chosen"],
  ["i18n/kk.json", "Kazakh texts beside the page, fetched when chosen"],
]) {
  const text = readFileSync(join(dirname(args.page), file), "utf8");
  emitRow({
    figure: `3 (diagnosis) ${what}, brotli`,
    unit: "bytes",
    values: [brotli(text)],
    reference: { label: "uncompressed", values: [Buffer.byteLength(text)] },
    target: {},
  });
}
