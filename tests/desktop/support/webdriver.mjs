// A minimal W3C WebDriver client for WebKitWebDriver, which starts the real host binary itself.
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, openSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freePort, waitFor } from "./wait.mjs";

function childrenOf(pid) {
  try {
    return execFileSync("pgrep", ["-P", String(pid)], { encoding: "utf8" }).split("\n").filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

function kill(pid, signal) {
  try {
    process.kill(pid, signal);
  } catch {
    // already gone
  }
}

export const KEYS = { tab: "\uE004", enter: "\uE007", escape: "\uE00C" };

export async function startDriver(env) {
  const port = await freePort();
  // The log goes to a file: a host outliving its driver must not hold a pipe of ours open.
  const logPath = join(mkdtempSync(join(tmpdir(), "quillo-driver-")), "driver.log");
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "ignore", openSync(logPath, "w")] });
  const exited = once(driver, "exit");
  const base = `http://127.0.0.1:${port}`;
  await waitFor(async () => (await fetch(`${base}/status`).catch(() => null))?.ok, "WebKitWebDriver to listen");
  return {
    base,
    log: () => readFileSync(logPath, "utf8"),
    /** The host processes the driver started. */
    hosts: () => childrenOf(driver.pid),
    async stop() {
      const hosts = childrenOf(driver.pid);
      kill(driver.pid, "SIGTERM");
      await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
      kill(driver.pid, "SIGKILL");
      for (const pid of hosts) kill(pid, "SIGKILL");
    },
  };
}

async function request(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(60000),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

export async function newSession(driver, binary, args = []) {
  const created = await request(driver.base, "POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args } } },
  });
  const path = `/session/${created.sessionId}`;
  const call = (method, suffix, body) => request(driver.base, method, `${path}${suffix}`, body);
  return {
    capabilities: created.capabilities,
    url: () => call("GET", "/url"),
    navigate: (url) => call("POST", "/url", { url }),
    title: () => call("GET", "/title"),
    rect: () => call("GET", "/window/rect"),
    setRect: (rect) => call("POST", "/window/rect", rect),
    execute: (script, ...args) => call("POST", "/execute/sync", { script, args }),
    // The script gets its arguments first and the completion callback last.
    executeAsync: (script, ...args) => call("POST", "/execute/async", { script, args }),
    // A real click, as the user makes it.
    async click(selector) {
      const element = await call("POST", "/element", { using: "css selector", value: selector });
      await call("POST", `/element/${Object.values(element)[0]}/click`, {});
    },
    // Each character pressed and released in turn on the focused element, as typed on a keyboard;
    // special keys are the WebDriver code points (KEYS).
    async keys(text) {
      const actions = [...text].flatMap((key) => [
        { type: "keyDown", value: key },
        { type: "keyUp", value: key },
      ]);
      await call("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    },
    // Scripts then run in the page's frame number `index`, or in the top-level page for null.
    switchToFrame: (index) => call("POST", "/frame", { id: index }),
    end: () => call("DELETE", "").catch(() => undefined),
  };
}
