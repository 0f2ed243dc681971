// What the page knows of the user: the Account snapshot, and whose sign-in it belongs to.
import { createGeneration, type Stamp } from "./generation";

export interface AccountSnapshot {
  authenticated: boolean;
  email: string | null;
  is_admin?: boolean;
}

export const SIGNED_OUT: AccountSnapshot = Object.freeze({ authenticated: false, email: null });

export let cachedMe: AccountSnapshot = SIGNED_OUT;

/** Every sign-in and sign-out begins a new turn: answers asked for under an older one are dropped. */
const signInTurns = createGeneration();

/** The sign-in in force; an answer read under it may change the snapshot only while it stays. */
export function currentSignIn(): Stamp {
  return signInTurns.current();
}

/** The service's word on the sign-in in force. */
export function setCachedMe(snapshot: AccountSnapshot): void {
  cachedMe = snapshot;
}

/** A sign-in or sign-out: the new snapshot, and every answer of the former one goes stale. */
export function changeSignIn(snapshot: AccountSnapshot): void {
  signInTurns.next();
  cachedMe = snapshot;
}

/** Who asked for a piece of work: the snapshot of that moment and the sign-in it was asked under. */
export interface AccountClaim {
  snapshot: AccountSnapshot;
  signIn: Stamp;
}

export function claimAccount(): AccountClaim {
  return { snapshot: cachedMe, signIn: currentSignIn() };
}

/**
 * A signed-in user's work is theirs alone: once that sign-in has ended, its answers write nothing.
 * Work asked for while signed out stays the (same) person's to see after they sign in.
 */
export function isAccountGone(claim: AccountClaim): boolean {
  return claim.snapshot.authenticated && !claim.signIn.isCurrent();
}
