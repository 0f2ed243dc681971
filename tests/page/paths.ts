// Where the harness finds the repository's parts.
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const pageDist = join(repoRoot, "build", "dist");
export const devServiceEntry = join(repoRoot, "devservice", "server.mjs");
export const chromiumPath = process.env.QUILLO_CHROMIUM ?? "/usr/bin/chromium";
