// The stand-in service as a child process, for the host's page to talk to, driven through its controls.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { createInterface } from "node:readline";
import { join, resolve } from "node:path";

const entry = join(resolve(import.meta.dirname, "../../.."), "devservice", "server.mjs");

export async function startDevService() {
  const child = spawn(process.execPath, [entry, "--port", "0", "--host", "127.0.0.1"], { stdio: ["ignore", "pipe", "inherit"] });
  const exited = once(child, "exit");
  const url = await new Promise((resolveUrl, reject) => {
    child.once("exit", (code) => reject(new Error(`devservice exited with code ${code}`)));
    createInterface({ input: child.stdout }).on("line", (line) => {
      const event = JSON.parse(line);
      if (event.event === "listening") resolveUrl(event.url);
    });
  });
  const control = async (method, path, body) => {
    const answer = await fetch(url + path, {
      method,
      headers: body === undefined ? {} : { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!answer.ok) throw new Error(`devservice ${method} ${path}: ${answer.status}`);
    const text = await answer.text();
    return text ? JSON.parse(text) : null;
  };
  return {
    url,
    async lastCode(email) {
      const answer = await fetch(`${url}/__control/auth-code?email=${encodeURIComponent(email)}`);
      if (!answer.ok) return null;
      return (await answer.json()).code;
    },
    fault: (spec) => control("POST", "/__control/faults", spec),
    events: async (type) => (await control("GET", `/__control/events?type=${encodeURIComponent(type)}`)).events,
    async stop() {
      child.kill();
      await exited;
    },
  };
}
