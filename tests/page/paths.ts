// Where the harness finds the repository's parts.
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
// The build writes the page under its build folder; QUILLO_PAGE_DIR names another.
export const pageDist = process.env.QUILLO_PAGE_DIR ?? join(repoRoot, "build", "dist");
export const devServiceEntry = join(repoRoot, "devservice", "server.mjs");
export const chromiumPath = process.env.QUILLO_CHROMIUM ?? "/usr/bin/chromium";
