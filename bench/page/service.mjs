// The stand-in service serving the built page, for the page's benchmarks.
import { spawn } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

export const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

/** Resolves once the service listens, with its process and address. */
export function startService(pageDir) {
  const child = spawn(process.execPath, [join(root, "devservice", "server.mjs"), "--port", "0", "--page", resolve(pageDir)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolvePromise, reject) => {
    child.once("exit", (code) => reject(new Error(`the stand-in service exited (${code})`)));
    createInterface({ input: child.stdout }).on("line", (line) => {
      const entry = JSON.parse(line);
      if (entry.event === "listening") resolvePromise({ child, url: entry.url });
    });
  });
}
