// Sign-in by e-mail code and the current-user call.
import { randomInt } from "node:crypto";
import { ApiError, bearerToken, readJson, requireText } from "./http.mjs";
import { isAdmin, nextId, secret } from "./state.mjs";

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The signed-in address behind the request's bearer token, or null. */
export function userOf(state, req) {
  const token = bearerToken(req);
  return token ? (state.tokens.get(token) ?? null) : null;
}

export function requireUser(state, req) {
  const email = userOf(state, req);
  if (!email) throw new ApiError(401, "Not authenticated");
  return email;
}

async function start({ state, req }) {
  const body = await readJson(req);
  const email = requireText(body, "email", { maxLength: 320 }).trim().toLowerCase();
  if (!EMAIL.test(email)) throw new ApiError(400, "Invalid email address");
  const sessionId = nextId(state, "auth");
  const code = String(randomInt(0, 1_000_000)).padStart(6, "0");
  state.authSessions.set(sessionId, { email, code, expiresAt: Date.now() + state.config.codeTtlMs });
  state.lastCodes.set(email, { session_id: sessionId, code });
  state.log({ event: "auth_code", email, code });
  return { status: 200, body: { session_id: sessionId } };
}

async function verify({ state, req }) {
  const body = await readJson(req);
  const sessionId = requireText(body, "session_id", { maxLength: 200 });
  const code = requireText(body, "code", { maxLength: 32 }).trim();
  const session = state.authSessions.get(sessionId);
  if (!session) throw new ApiError(400, "Unknown sign-in session");
  if (Date.now() > session.expiresAt) {
    state.authSessions.delete(sessionId);
    throw new ApiError(400, "Code expired");
  }
  if (code !== session.code) throw new ApiError(400, "Invalid code");
  state.authSessions.delete(sessionId);
  const isNewUser = !state.users.has(session.email);
  if (isNewUser) state.users.set(session.email, { email: session.email, createdAt: Date.now() });
  const token = secret();
  state.tokens.set(token, session.email);
  return { status: 200, body: { token, is_new_user: isNewUser, user: { email: session.email } } };
}

function me({ state, req }) {
  const email = requireUser(state, req);
  return { status: 200, body: { authenticated: true, email, is_admin: isAdmin(state, email) } };
}

export const authRoutes = [
  ["POST", "/api/auth/start", start],
  ["POST", "/api/auth/verify", verify],
  ["GET", "/api/me", me],
];
