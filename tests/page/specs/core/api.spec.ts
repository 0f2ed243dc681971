import { expect, test } from "../../fixtures";
import { openCoreProbe, type ProbeWindow } from "./probe";

test.beforeEach(async ({ devservice }) => devservice.reset());

test("calls that need a token fail with \"Auth required\" before any request; the current user asks nothing", async ({ page, devservice }) => {
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url } });
  const outcomes = await page.evaluate(async () => {
    const probe = (window as unknown as ProbeWindow).coreProbe;
    return [await probe.apiHistory(), await probe.apiHistoryItem("t1"), await probe.apiHistorySendEmail("t1", true, false)];
  });
  for (const outcome of outcomes) expect(outcome).toEqual({ ok: false, message: "Auth required" });
  expect(await page.evaluate(() => (window as unknown as ProbeWindow).coreProbe.apiMe())).toEqual({
    ok: true,
    value: { authenticated: false, email: null },
  });
  expect(await devservice.requests("/api/history")).toEqual([]);
  expect(await devservice.requests("/api/me")).toEqual([]);
  expect(await devservice.events("frontend_error")).toEqual([]);
});

test("the token goes only with the calls that carry it; a failed e-mail request is reported with the user's address", async ({ page, devservice }) => {
  const user = await devservice.signIn("reader@example.com");
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url, ts_token: user.token } });
  await expect(page.locator("#tsEmail")).toHaveText(user.email);

  const outcomes = await page.evaluate(async () => {
    const probe = (window as unknown as ProbeWindow).coreProbe;
    return {
      me: await probe.apiMe(),
      history: await probe.apiHistory(),
      start: await probe.apiStart("other@example.com"),
      health: await probe.checkHealth(),
      email: await probe.apiHistorySendEmail("missing-id", true, true),
    };
  });
  expect(outcomes.me).toEqual({ ok: true, value: { authenticated: true, email: user.email, is_admin: false } });
  expect(outcomes.history).toEqual({ ok: true, value: { items: [] } });
  expect(outcomes.health).toEqual({ ok: true, value: true });
  expect(outcomes.email).toEqual({ ok: false, message: "Transcript not found" });

  const carried = async (prefix: string) => (await devservice.requests(prefix)).map((request) => request.authorization);
  expect(await carried("/api/me")).toEqual([true, true]);
  expect(await carried("/api/history")).toEqual([true, true, true]);
  expect(await carried("/api/auth/start")).toEqual([false, false]);
  expect(await carried("/api/health")).toEqual([false]);

  await expect.poll(() => devservice.events("frontend_error")).toHaveLength(1);
  const [event] = await devservice.events("frontend_error");
  expect(event.report).toMatchObject({
    title: "History email send failed",
    message: "Transcript not found",
    route: "/api/history/missing-id/email",
    status_code: 404,
    user_email: user.email,
    context: {},
  });
  expect(JSON.stringify(event.report)).not.toContain(user.token);
  expect(await devservice.requests("/api/monitoring")).toEqual([expect.objectContaining({ authorization: false })]);
});

test("a rejected token reads as signed out and stays stored; history failures carry the raw body unreported", async ({ page, devservice }) => {
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url, ts_token: "revoked" } });
  const outcomes = await page.evaluate(async () => {
    const probe = (window as unknown as ProbeWindow).coreProbe;
    return { me: await probe.apiMe(), history: await probe.apiHistory(), token: localStorage.getItem("ts_token") };
  });
  expect(outcomes).toEqual({
    me: { ok: true, value: { authenticated: false, email: null } },
    history: { ok: false, message: '{"detail":"Not authenticated"}' },
    token: "revoked",
  });
  await devservice.fault({ path: "/api/history/*", status: 500, body: "" });
  expect(await page.evaluate(() => (window as unknown as ProbeWindow).coreProbe.apiHistoryItem("t1"))).toEqual({ ok: false, message: "" });
  expect(await devservice.events("frontend_error")).toEqual([]);
});

test("the current user answers signed out on a failed, dropped or non-JSON answer", async ({ page, devservice }) => {
  const user = await devservice.signIn("me@example.com");
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url, ts_token: user.token } });
  await expect(page.locator("#tsEmail")).toHaveText(user.email);
  const faults = [{ status: 503, detail: "Down" }, { drop: true }, { status: 200, body: "<html>ok</html>" }];
  for (const fault of faults) {
    await devservice.fault({ path: "/api/me", count: 1, ...fault });
    const me = await page.evaluate(() => (window as unknown as ProbeWindow).coreProbe.apiMe());
    expect(me, JSON.stringify(fault)).toEqual({ ok: true, value: { authenticated: false, email: null } });
  }
  expect(await devservice.events("frontend_error")).toEqual([]);
});

test("the health probe answers false for a failed status and for a dropped connection", async ({ page, devservice }) => {
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url } });
  const health = () => page.evaluate(() => (window as unknown as ProbeWindow).coreProbe.checkHealth());
  await devservice.fault({ path: "/api/health", status: 503, count: 1 });
  expect(await health()).toEqual({ ok: true, value: false });
  // Dropped until the probe has answered: the browser may send a request again on a fresh connection.
  await devservice.fault({ path: "/api/health", drop: true });
  expect(await health()).toEqual({ ok: true, value: false });
  await devservice.clearFaults();
  expect(await health()).toEqual({ ok: true, value: true });
});

test("the base URL: the stored value verbatim, else the host's service URL, else the settings, else the origin", async ({ browser, devservice }) => {
  const baseUrlOf = async (options: Parameters<typeof openCoreProbe>[2]) => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await openCoreProbe(page, devservice.url, options);
    const url = await page.evaluate(async () => {
      const probe = (window as unknown as ProbeWindow).coreProbe;
      await probe.checkHealth();
      return probe.baseUrl();
    });
    await context.close();
    return url;
  };
  expect(await baseUrlOf({ localStorage: { ts_base_url: devservice.url + "/" }, hostServiceUrl: "http://127.0.0.1:9" })).toBe(devservice.url + "/");
  expect((await devservice.requests("/")).map((request) => request.path)).toContain("//api/health");
  expect(await baseUrlOf({ localStorage: { ts_base_url: "" }, hostServiceUrl: devservice.url })).toBe(devservice.url);
  expect(await baseUrlOf({ hostServiceUrl: "" })).toBe("https://quillo.kz");
  expect(await baseUrlOf({ settings: { serviceUrl: "" } })).toBe(devservice.url);
});
