import assert from "node:assert/strict";
import { test } from "node:test";
import { useDevService } from "../test-support/service.mjs";

const service = useDevService({ admins: ["boss@example.com"] });

test("sign-in by code: the logged code signs in, a wrong one does not", async () => {
  const started = await service.request("POST", "/api/auth/start", { json: { email: "  Ann@Example.COM " } });
  assert.equal(started.status, 200);
  const logged = service.logged.find((entry) => entry.event === "auth_code" && entry.email === "ann@example.com");
  assert.match(logged.code, /^\d{6}$/);

  const wrong = await service.request("POST", "/api/auth/verify", {
    json: { session_id: started.body.session_id, code: logged.code === "000000" ? "111111" : "000000" },
  });
  assert.deepEqual([wrong.status, wrong.body], [400, { detail: "Invalid code" }]);

  const verified = await service.request("POST", "/api/auth/verify", { json: { session_id: started.body.session_id, code: logged.code } });
  assert.equal(verified.status, 200);
  assert.deepEqual([verified.body.is_new_user, verified.body.user], [true, { email: "ann@example.com" }]);
  assert.ok(!JSON.stringify(service.logged).includes(verified.body.token), "the token is never logged");

  const me = await service.request("GET", "/api/me", { token: verified.body.token });
  assert.deepEqual(me.body, { authenticated: true, email: "ann@example.com", is_admin: false });
  const again = await service.request("POST", "/api/auth/verify", { json: { session_id: started.body.session_id, code: logged.code } });
  assert.equal(again.status, 400, "a code signs in once");
});

test("a second sign-in is not a new user; admins are flagged; bad tokens are refused", async () => {
  const first = await service.signIn("boss@example.com");
  const second = await service.request("POST", "/api/auth/start", { json: { email: "boss@example.com" } });
  const { body: sent } = await service.request("GET", "/__control/auth-code?email=boss@example.com");
  const verified = await service.request("POST", "/api/auth/verify", { json: { session_id: second.body.session_id, code: sent.code } });
  assert.equal(verified.body.is_new_user, false);
  assert.equal((await service.request("GET", "/api/me", { token: first })).body.is_admin, true);
  assert.equal((await service.request("GET", "/api/me", { token: "forged" })).status, 401);
});

test("an expired code is refused with a message that says so", async () => {
  await service.request("POST", "/__control/config", { json: { code_ttl_ms: 0 } });
  const started = await service.request("POST", "/api/auth/start", { json: { email: "late@example.com" } });
  const { body: sent } = await service.request("GET", "/__control/auth-code?email=late@example.com");
  await new Promise((done) => setTimeout(done, 5));
  const verified = await service.request("POST", "/api/auth/verify", { json: { session_id: started.body.session_id, code: sent.code } });
  assert.equal(verified.status, 400);
  assert.match(verified.body.detail, /expired/i);
});

test("invalid addresses are refused before any code is sent", async () => {
  for (const email of ["no-at-sign.kz", "a@b", "two@@x.kz", "sp ace@x.kz"]) {
    const answer = await service.request("POST", "/api/auth/start", { json: { email } });
    assert.equal(answer.status, 400, email);
  }
});
