// Build-time: the main script, and the recorder as a module the page fetches from its own origin
// after its first frame (the recorder is the largest part of the code). The two share one copy of
// every module the main script holds: the recorder reads those from a table the main script
// publishes, so the state they own (the language, the sign-in, the recording's phase) stays one;
// what only the recorder needs travels in its file alone.
import { build } from "esbuild";
import { createHash } from "node:crypto";
import { join, relative } from "node:path";

const TABLE = "__quilloModules";
const RECORDER_ENTRY = "./src/recording/entry.ts";
/** Where the recorder's file lies on the page's origin. */
export const RECORDER_PATH = "/recorder.js";

/** Both bundles' esbuild settings; `extra` adds to them. */
function bundleOptions(pageDir, settings, { define, ...extra }) {
  return {
    bundle: true,
    write: false,
    target: "es2020",
    minify: true,
    legalComments: "none",
    charset: "utf8",
    metafile: true,
    absWorkingDir: pageDir,
    define: { QUILLO_SETTINGS: JSON.stringify(settings), ...define },
    ...extra,
  };
}

/** Every module of the main script, by its path beside the page. */
function modulesOf(result, pageDir) {
  return new Set(Object.keys(result.metafile.inputs).map((path) => relative(pageDir, join(pageDir, path))));
}

/** The recorder's imports of a module the main script holds become reads of its published table. */
function fromMainScript(pageDir, mainModules, used) {
  return {
    name: "from-main-script",
    setup(build) {
      build.onResolve({ filter: /^\./ }, async (args) => {
        if (args.pluginData === "plain") return undefined;
        const found = await build.resolve(args.path, { kind: args.kind, resolveDir: args.resolveDir, pluginData: "plain" });
        if (found.errors.length > 0) return { errors: found.errors };
        const key = relative(pageDir, found.path);
        if (!mainModules.has(key)) return { path: found.path };
        used.add(key);
        return { path: key, namespace: "main-script" };
      });
      build.onLoad({ filter: /.*/, namespace: "main-script" }, (args) => ({
        // A main script of another build publishes other modules: the load fails, it never half-runs.
        contents: `const m = globalThis.${TABLE}?.[${JSON.stringify(args.path)}];
if (!m) throw new Error(${JSON.stringify(`the page holds no ${args.path}`)});
module.exports = m;`,
        loader: "js",
      }));
    },
  };
}

/** The main script `main`, publishing the modules in `published` once it has run. */
function mainEntry(main, published) {
  const imports = published.map((key, i) => `import * as m${i} from ${JSON.stringify(`./${key}`)};`);
  const table = published.map((key, i) => `${JSON.stringify(key)}: m${i}`).join(", ");
  // Nothing reads the table before the later module's file has arrived, at least a task after this.
  return `import ${JSON.stringify(main)};\n${imports.join("\n")}\nObject.defineProperty(globalThis, "${TABLE}", { value: Object.freeze({ ${table} }) });\n`;
}

/**
 * The main script from the entry `main` (a classic script), and the recorder (an ES module), whose
 * address the main script reads as QUILLO_RECORDER_URL: its path with a digest of its text, so that
 * a page never runs a recorder of another build that a cache kept.
 */
export async function bundleWithRecorder({ pageDir, settings, main }) {
  const withUrl = (url) => ({ define: { QUILLO_RECORDER_URL: JSON.stringify(url) } });
  const firstMain = await build(bundleOptions(pageDir, settings, { entryPoints: [main], format: "iife", ...withUrl(RECORDER_PATH) }));
  const used = new Set();
  const recorder = await build(
    bundleOptions(pageDir, settings, {
      entryPoints: [RECORDER_ENTRY],
      format: "esm",
      plugins: [fromMainScript(pageDir, modulesOf(firstMain, pageDir), used)],
    }),
  );
  const module = recorder.outputFiles[0].text.trim();
  const url = `${RECORDER_PATH}?v=${createHash("sha256").update(module).digest("hex").slice(0, 12)}`;
  const finalMain = await build(
    bundleOptions(pageDir, settings, {
      stdin: { contents: mainEntry(main, [...used].sort()), resolveDir: pageDir, loader: "js", sourcefile: "main-entry.js" },
      format: "iife",
      ...withUrl(url),
    }),
  );
  return { main: finalMain.outputFiles[0].text.trim(), recorder: module };
}
