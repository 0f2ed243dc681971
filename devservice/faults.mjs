// Programmed failures for tests: per method and path pattern, answer a status, wait, or drop the
// connection, for a number of matching requests or with a probability (seeded on request).
import { ApiError } from "./http.mjs";
import { nextId } from "./state.mjs";

/** "*" matches within one path segment, "**" across segments; the whole path must match. */
function globToRegExp(glob) {
  const source = glob
    .split("**")
    .map((part) => part.split("*").map((text) => text.replace(/[.+?^${}()|[\]\\]/g, "\\$&")).join("[^/]*"))
    .join(".*");
  return new RegExp(`^${source}$`);
}

/** A small seeded generator (mulberry32), so a test can replay the same run of failures. */
function seededRandom(seed) {
  let value = seed >>> 0;
  return () => {
    value = (value + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(value ^ (value >>> 15), value | 1);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 4294967296;
  };
}

function optionalInteger(spec, field, min, max) {
  const value = spec[field];
  if (value === undefined || value === null) return null;
  if (!Number.isInteger(value) || value < min || value > max) {
    throw new ApiError(400, `${field} must be a whole number from ${min} to ${max}`);
  }
  return value;
}

export function addFault(state, spec) {
  if (typeof spec.path !== "string" || !spec.path.startsWith("/")) throw new ApiError(400, "path must be a pattern starting with /");
  const probability = spec.probability ?? 1;
  if (typeof probability !== "number" || probability < 0 || probability > 1) throw new ApiError(400, "probability must be from 0 to 1");
  const fault = {
    id: nextId(state, "fault"),
    method: typeof spec.method === "string" ? spec.method.toUpperCase() : "*",
    path: spec.path,
    status: optionalInteger(spec, "status", 100, 599),
    detail: typeof spec.detail === "string" ? spec.detail : null,
    body: typeof spec.body === "string" ? spec.body : null,
    delayMs: optionalInteger(spec, "delay_ms", 0, 120_000) ?? 0,
    drop: spec.drop === true,
    count: optionalInteger(spec, "count", 1, 1_000_000),
    skip: optionalInteger(spec, "skip", 0, 1_000_000) ?? 0,
    probability,
    seed: optionalInteger(spec, "seed", 0, 0xffffffff),
    hold: spec.hold === true,
    hits: 0,
  };
  fault.random = fault.seed === null ? Math.random : seededRandom(fault.seed);
  if (fault.status === null && !fault.drop && fault.delayMs === 0 && !fault.hold) {
    throw new ApiError(400, "a fault needs status, drop, delay_ms or hold");
  }
  fault.pattern = globToRegExp(fault.path);
  state.faults.push(fault);
  return fault;
}

export function describeFault({ pattern: _pattern, random: _random, ...fault }) {
  return fault;
}

/** The fault that applies to this request, if any; counts it as used. */
export function takeFault(state, method, path) {
  const fault = state.faults.find(
    (candidate) => (candidate.method === "*" || candidate.method === method) && candidate.pattern.test(path),
  );
  if (!fault) return null;
  if (fault.skip > 0) {
    fault.skip -= 1;
    return null;
  }
  if (fault.random() >= fault.probability) return null;
  fault.hits += 1;
  if (fault.count !== null) {
    fault.count -= 1;
    if (fault.count === 0) state.faults.splice(state.faults.indexOf(fault), 1);
  }
  return fault;
}

/** Keeps a request waiting until a test releases it, so an answer can arrive exactly when wanted. */
export function holdRequest(state, fault, method, path) {
  return new Promise((release) => {
    state.held.push({ fault: fault.id, method, path, at: new Date().toISOString(), release });
  });
}

/** Lets the held requests of one fault (or all of them) go on; answers how many were waiting. */
export function releaseHeld(state, faultId) {
  const released = state.held.filter((held) => faultId === undefined || held.fault === faultId);
  state.held = state.held.filter((held) => !released.includes(held));
  for (const held of released) held.release();
  return released.length;
}

export function describeHeld({ release: _release, ...held }) {
  return held;
}
