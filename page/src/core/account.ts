// What the page knows of the user: the Account snapshot.

export interface AccountSnapshot {
  authenticated: boolean;
  email: string | null;
  is_admin?: boolean;
}

export const SIGNED_OUT: AccountSnapshot = Object.freeze({ authenticated: false, email: null });

export let cachedMe: AccountSnapshot = SIGNED_OUT;

export function setCachedMe(snapshot: AccountSnapshot): void {
  cachedMe = snapshot;
}
