import assert from "node:assert/strict";
import { connect } from "node:net";
import { test } from "node:test";
import { useDevService } from "../test-support/service.mjs";

const service = useDevService();

test("a programmed status answers the matching requests only, for its count", async () => {
  await service.request("POST", "/__control/faults", {
    json: { method: "POST", path: "/api/recordings/*/chunk", status: 503, detail: "Busy", count: 2 },
  });
  const path = "/api/recordings/rec_x/chunk";
  const first = await service.request("POST", path);
  assert.deepEqual([first.status, first.body], [503, { detail: "Busy" }]);
  assert.equal(first.headers.get("connection"), "close", "no kept-alive connection while faults are set");
  assert.equal((await service.request("GET", "/api/health")).status, 200, "other paths are untouched");
  assert.equal((await service.request("POST", path)).status, 503);
  const third = await service.request("POST", path);
  assert.deepEqual([third.status, third.body], [404, { detail: "Recording session not found" }], "the fault is used up");
  assert.deepEqual((await service.request("GET", "/__control/faults")).body.faults, []);
});

test("a harness's connection closes after each answer, so programming a fault never closes one under its next call", async () => {
  const connection = async (headers) => (await service.request("GET", "/api/health", { headers })).headers.get("connection");
  assert.equal(await connection({}), "close");
  assert.equal(await connection({ "user-agent": "Mozilla/5.0 (X11; Linux x86_64) Chrome/140.0" }), "keep-alive", "a browser keeps its connection");
});

test("skip lets the first requests through; an empty fault body falls back to the bare status", async () => {
  await service.request("POST", "/__control/faults", { json: { path: "/api/health", status: 413, skip: 1, count: 1 } });
  assert.equal((await service.request("GET", "/api/health")).status, 200);
  const refused = await fetch(`${service.url}/api/health`);
  assert.deepEqual([refused.status, await refused.text()], [413, ""]);
});

test("a dropped connection gives the client no answer at all, after the programmed delay", async () => {
  await service.request("POST", "/__control/faults", { json: { path: "/api/**", drop: true, delay_ms: 150, count: 1 } });
  const started = Date.now();
  await assert.rejects(fetch(`${service.url}/api/auth/start`, { method: "POST", body: "{}" }), TypeError);
  assert.ok(Date.now() - started >= 140);
  const logged = (await service.request("GET", "/__control/requests?path=/api/auth")).body.requests;
  assert.deepEqual(logged.map((entry) => entry.status), [null]);
});

test("a seeded probability fails the same requests on every run", async () => {
  const run = async () => {
    await service.request("POST", "/__control/reset");
    await service.request("POST", "/__control/faults", { json: { path: "/api/health", status: 503, probability: 0.3, seed: 11 } });
    const statuses = [];
    for (let call = 0; call < 40; call += 1) statuses.push((await service.request("GET", "/api/health")).status);
    return statuses;
  };
  const first = await run();
  assert.deepEqual(await run(), first);
  const failed = first.filter((status) => status === 503).length;
  assert.ok(failed > 4 && failed < 20, `${failed} of 40 failed`);
});

test("faults are checked and reset clears them", async () => {
  const bad = await service.request("POST", "/__control/faults", { json: { path: "/api/health" } });
  assert.equal(bad.status, 400);
  await service.request("POST", "/__control/faults", { json: { path: "/api/health", status: 500 } });
  await service.request("POST", "/__control/reset");
  assert.equal((await service.request("GET", "/api/health")).status, 200);
});

test("a held request waits, is listed, and gets its real answer once released", async () => {
  const { body: fault } = await service.request("POST", "/__control/faults", { json: { path: "/api/health", hold: true, count: 1 } });
  const answer = fetch(`${service.url}/api/health`);
  let held = [];
  while (held.length === 0) held = (await service.request("GET", "/__control/held")).body.held;
  assert.deepEqual(held.map(({ fault: id, method, path }) => [id, method, path]), [[fault.id, "GET", "/api/health"]]);
  assert.deepEqual((await service.request("POST", "/__control/release", { json: { fault: fault.id } })).body, { released: 1 });
  const released = await answer;
  assert.deepEqual([released.status, await released.json()], [200, { status: "ok" }]);
  assert.deepEqual((await service.request("GET", "/__control/held")).body.held, []);
});

test("a reset lets held requests go, so nothing hangs past a test", async () => {
  await service.request("POST", "/__control/faults", { json: { path: "/api/health", hold: true, status: 503 } });
  const answer = fetch(`${service.url}/api/health`);
  while ((await service.request("GET", "/__control/held")).body.held.length === 0);
  await service.request("POST", "/__control/reset");
  assert.equal((await answer).status, 503);
});

test("a browser's connection that was busy while a fault was programmed closes after its answer", { timeout: 20_000 }, async () => {
  const { url } = service;
  const socket = connect(Number(new URL(url).port), "127.0.0.1");
  const body = JSON.stringify({ email: "busy@quillo.test" });
  const received = [];
  socket.on("data", (data) => received.push(data));
  const ended = new Promise((done) => socket.once("end", done));
  await new Promise((done) => socket.once("connect", done));
  // The request is under way, its body only half sent, when the fault is programmed.
  socket.write(
    `POST /api/auth/start HTTP/1.1\r\nHost: x\r\nUser-Agent: Mozilla/5.0\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n` +
      body.slice(0, 5),
  );
  await service.request("POST", "/__control/faults", { json: { path: "/api/transcribe/file", drop: true, count: 1 } });
  socket.write(body.slice(5));
  await ended;
  const answer = Buffer.concat(received).toString();
  assert.match(answer, /^HTTP\/1\.1 200/);
  assert.match(answer, /\r\nConnection: close\r\n/);
  await service.request("POST", "/__control/reset");
});
