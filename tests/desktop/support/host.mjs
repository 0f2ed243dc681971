// Launching the real host: directly, or through WebKitWebDriver to run scripts in its page.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startDriver, newSession } from "./webdriver.mjs";

const root = resolve(import.meta.dirname, "../../..");
export const settings = JSON.parse(readFileSync(join(root, "settings.json"), "utf8"));
export const origin = `quillo://${settings.privateHost}`;
export const binary = process.env.QUILLO_BINARY ?? join(root, "build/dev/src/platform/linux/quillo");

// A user of their own: profile and cache in fresh folders, so runs never share storage.
export function newProfile() {
  const home = mkdtempSync(join(tmpdir(), "quillo-desktop-"));
  return { XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache") };
}

function hostEnv(profile, extra = {}) {
  return { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: "1", ...profile, ...extra };
}

export function spawnHost(profile, { env = {}, args = [], executable = binary } = {}) {
  const child = spawn(executable, args, { env: hostEnv(profile, env), stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  child.stdout.resume();
  const exited = once(child, "exit").then(([code, signal]) => ({ code, signal, stderr }));
  return {
    child,
    exited,
    async kill() {
      if (child.exitCode === null && child.signalCode === null) child.kill();
      await exited;
    },
  };
}

// The host under WebDriver, with its page loaded; `page` runs scripts inside it.
export async function driveHost(profile, { env = {}, args = [], executable = binary } = {}) {
  const driver = await startDriver(hostEnv(profile, { QUILLO_AUTOMATION: "1", ...env }));
  try {
    const page = await newSession(driver, executable, args);
    await page.executeAsync(
      "const done = arguments[0]; if (document.readyState === 'complete') done(); else addEventListener('load', () => done());",
    );
    return {
      page,
      log: () => driver.log(),
      /** The host's own processes, started by the driver. */
      pids: () => driver.hosts(),
      /** Ends the host at once, as a crash would: nothing of it runs any more. */
      crash() {
        for (const pid of driver.hosts()) process.kill(pid, "SIGKILL");
      },
      async close() {
        await page.end();
        await driver.stop();
      },
    };
  } catch (error) {
    await driver.stop();
    throw new Error(`${error.message}\n${driver.log()}`);
  }
}
