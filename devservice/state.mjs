// The stand-in's whole memory: accounts, sign-in sessions, transcripts, jobs, upload and recording
// sessions, reviews, the programmed faults and what tests may read back (requests and events).
import { randomBytes } from "node:crypto";
import { createMediaStore } from "./media-store.mjs";

const MAX_LOGGED = 2000;

export function createState(options) {
  const state = {
    options,
    config: {},
    media: createMediaStore(),
    seq: 0,
  };
  resetState(state);
  return state;
}

/** Forgets everything but the start options; stored media files are deleted. */
export function resetState(state) {
  state.config = {
    jobDelayMs: state.options.jobDelayMs,
    summaryDelayMs: state.options.summaryDelayMs,
    codeTtlMs: state.options.codeTtlMs,
    jobFailure: null,
    // A count the session start answers instead of the real one (0 or more than needed), or null.
    uploadTotalChunks: null,
  };
  state.users = new Map(); // email -> { email, createdAt }
  state.authSessions = new Map(); // session_id -> { email, code, expiresAt }
  state.lastCodes = new Map(); // email -> { code, session_id }
  state.tokens = new Map(); // token -> email
  state.transcripts = new Map(); // id -> transcript
  state.jobs = new Map();
  state.uploads = new Map();
  state.recordings = new Map();
  state.reviews = [];
  // Requests held by a fault until a test releases them; a reset lets them go first.
  for (const held of state.held ?? []) held.release();
  state.held = [];
  state.faults = [];
  state.requests = [];
  state.events = [];
  state.media.clear();
}

export function nextId(state, prefix) {
  state.seq += 1;
  return `${prefix}_${state.seq}_${randomBytes(3).toString("hex")}`;
}

export function secret() {
  return randomBytes(24).toString("base64url");
}

function pushBounded(list, entry) {
  list.push(entry);
  if (list.length > MAX_LOGGED) list.splice(0, list.length - MAX_LOGGED);
}

/** Something a test may want to check later (a received report, chunk, e-mail...). */
export function recordEvent(state, type, fields) {
  pushBounded(state.events, { ...fields, type, at: new Date().toISOString() });
}

export function recordRequest(state, entry) {
  pushBounded(state.requests, entry);
}

export function isAdmin(state, email) {
  return state.options.admins.includes(email);
}
