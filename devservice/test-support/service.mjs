// Starts an in-process stand-in for one test file and offers small request helpers.
import { after, before } from "node:test";
import { createDevService } from "../app.mjs";
import { signIn } from "./sign-in.mjs";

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

  context.signIn = (email) => signIn(context.url, email);
  return context;
}
