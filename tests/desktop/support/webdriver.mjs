// A minimal W3C WebDriver client for WebKitWebDriver, which starts the real host binary itself.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { freePort, waitFor } from "./wait.mjs";

export async function startDriver(env) {
  const port = await freePort();
  const process = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  process.stderr.on("data", (chunk) => (log += chunk));
  const base = `http://127.0.0.1:${port}`;
  await waitFor(async () => (await fetch(`${base}/status`).catch(() => null))?.ok, "WebKitWebDriver to listen");
  return {
    base,
    log: () => log,
    async stop() {
      if (process.exitCode === null && process.signalCode === null) {
        process.kill();
        await once(process, "exit");
      }
    },
  };
}

async function request(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

export async function newSession(driver, binary) {
  const created = await request(driver.base, "POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: [] } } },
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
    end: () => call("DELETE", "").catch(() => undefined),
  };
}
