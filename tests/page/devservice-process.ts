// Runs the stand-in service as a child process for one test worker and talks to its controls.
import { expect } from "@playwright/test";
import { spawn, type ChildProcess } from "node:child_process";
import { createInterface } from "node:readline";
import { devServiceEntry } from "./paths";

export interface FaultSpec {
  method?: string;
  /** Glob over the path: "*" within a segment, "**" across segments. */
  path: string;
  status?: number;
  /** Answer body {"detail": ...}; without it (and without `body`) the answer is empty. */
  detail?: string;
  body?: string;
  delay_ms?: number;
  drop?: boolean;
  /** Keeps matching requests waiting until `release`; then the real answer (or `status`) goes out. */
  hold?: boolean;
  count?: number;
  skip?: number;
  probability?: number;
  /** Rolls `probability` on a generator of its own, so the same requests fail on every run. */
  seed?: number;
}

export interface HeldRequest {
  fault: string;
  method: string;
  path: string;
  at: string;
}

export interface ServiceEvent {
  type: string;
  at: string;
  [field: string]: unknown;
}

export interface RecordedRequest {
  at: string;
  method: string;
  path: string;
  query: string;
  origin: string | null;
  content_type: string | null;
  authorization: boolean;
  recording_access_token: boolean;
  status: number | null;
  fault: string | null;
}

export interface ServiceConfig {
  job_delay_ms?: number;
  summary_delay_ms?: number;
  code_ttl_ms?: number;
  job_failure?: string | null;
}

export interface SignedInUser {
  email: string;
  token: string;
}

export interface DevService {
  url: string;
  lastCode(email: string): Promise<string>;
  /** Programs a fault and answers its id. */
  fault(spec: FaultSpec): Promise<string>;
  /** The requests that `hold` faults keep waiting. */
  held(): Promise<HeldRequest[]>;
  /** Lets the held requests of one fault go on, once one has arrived; without an id, all held now. */
  release(faultId?: string): Promise<void>;
  clearFaults(): Promise<void>;
  reset(): Promise<void>;
  /** Forgets every open recording session, as a restarted service would. */
  forgetRecordings(): Promise<void>;
  events(type?: string): Promise<ServiceEvent[]>;
  requests(pathPrefix?: string): Promise<RecordedRequest[]>;
  configure(config: ServiceConfig): Promise<void>;
  /** Signs in through the service API, as the page would, and answers the bearer token. */
  signIn(email: string): Promise<SignedInUser>;
  stop(): Promise<void>;
}

// A busy two-core machine can take many seconds to start one more Node process.
const START_TIMEOUT_MS = 60_000;

function waitForListening(child: ChildProcess, stderr: () => string): Promise<string> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`devservice did not start in time\n${stderr()}`)), START_TIMEOUT_MS);
    const lines = createInterface({ input: child.stdout! });
    lines.on("line", (line) => {
      const entry = JSON.parse(line) as { event: string; url?: string };
      if (entry.event !== "listening" || !entry.url) return;
      clearTimeout(timer);
      resolve(entry.url);
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`devservice exited with code ${code}\n${stderr()}`));
    });
  });
}

async function call<T>(url: string, method: string, path: string, body?: unknown): Promise<T> {
  const answer = await fetch(url + path, {
    method,
    headers: body === undefined ? {} : { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  if (!answer.ok) throw new Error(`devservice ${method} ${path} answered ${answer.status}: ${text}`);
  return (text ? JSON.parse(text) : null) as T;
}

export async function startDevService(pageDir: string, admins: string[] = []): Promise<DevService> {
  const args = [devServiceEntry, "--port", "0", "--host", "127.0.0.1", "--page", pageDir];
  for (const admin of admins) args.push("--admin", admin);
  const child = spawn(process.execPath, args, { stdio: ["ignore", "pipe", "pipe"] });
  let errors = "";
  child.stderr!.on("data", (data: Buffer) => (errors += data.toString()));
  const url = await waitForListening(child, () => errors);

  const service: DevService = {
    url,
    async lastCode(email) {
      const answer = await call<{ code: string }>(url, "GET", `/__control/auth-code?email=${encodeURIComponent(email)}`);
      return answer.code;
    },
    async fault(spec) {
      return (await call<{ id: string }>(url, "POST", "/__control/faults", spec)).id;
    },
    async held() {
      return (await call<{ held: HeldRequest[] }>(url, "GET", "/__control/held")).held;
    },
    async release(faultId) {
      // A request still on its way would miss the release and wait for ever: it must have arrived.
      if (faultId !== undefined) {
        await expect
          .poll(async () => (await service.held()).some((held) => held.fault === faultId), { message: `a request held by fault ${faultId}` })
          .toBe(true);
      }
      await call(url, "POST", "/__control/release", faultId === undefined ? {} : { fault: faultId });
    },
    async clearFaults() {
      await call(url, "DELETE", "/__control/faults");
    },
    async reset() {
      await call(url, "POST", "/__control/reset");
    },
    async forgetRecordings() {
      await call(url, "DELETE", "/__control/recordings");
    },
    async events(type) {
      const query = type ? `?type=${encodeURIComponent(type)}` : "";
      return (await call<{ events: ServiceEvent[] }>(url, "GET", `/__control/events${query}`)).events;
    },
    async requests(pathPrefix = "") {
      const query = `?path=${encodeURIComponent(pathPrefix)}`;
      return (await call<{ requests: RecordedRequest[] }>(url, "GET", `/__control/requests${query}`)).requests;
    },
    async configure(config) {
      await call(url, "POST", "/__control/config", config);
    },
    async signIn(email) {
      const started = await call<{ session_id: string }>(url, "POST", "/api/auth/start", { email });
      const code = await service.lastCode(email);
      const verified = await call<{ token: string; user: { email: string } }>(url, "POST", "/api/auth/verify", {
        session_id: started.session_id,
        code,
      });
      return { email: verified.user.email, token: verified.token };
    },
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    },
  };
  return service;
}
