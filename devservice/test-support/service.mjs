// Starts an in-process stand-in for one test file and offers small request helpers.
import { after, before } from "node:test";
import { createDevService } from "../app.mjs";

export function useDevService(options = {}) {
  const context = { logged: [] };
  let service;
  before(async () => {
    service = createDevService({ ...options, log: (entry) => context.logged.push(entry) });
    context.url = await service.listen();
  });
  after(() => service.close());

  context.request = async (method, path, { json, form, token, headers = {} } = {}) => {
    const init = { method, headers: { ...headers } };
    if (token) init.headers.authorization = `Bearer ${token}`;
    if (json !== undefined) {
      init.headers["content-type"] = "application/json";
      init.body = JSON.stringify(json);
    } else if (form) init.body = form;
    const res = await fetch(context.url + path, init);
    const text = await res.text();
    return { status: res.status, headers: res.headers, body: text ? JSON.parse(text) : null };
  };

  context.signIn = async (email) => {
    const { body: started } = await context.request("POST", "/api/auth/start", { json: { email } });
    const { body: sent } = await context.request("GET", `/__control/auth-code?email=${encodeURIComponent(email)}`);
    const { body } = await context.request("POST", "/api/auth/verify", { json: { session_id: started.session_id, code: sent.code } });
    return body.token;
  };
  return context;
}
