// The sign-in that e-mail delivery needs, and the submission that waits for it.
import { cachedMe } from "./account";
import { openModal } from "./auth";
import { tr } from "./i18n";
import { showStatusMessage } from "./status";

export interface PendingSubmit {
  forceBackground: boolean;
}

/** A submission waiting for the sign-in; it survives a cancelled dialog. */
let pendingSubmitAfterAuth: PendingSubmit | null = null;

export function setPendingSubmitAfterAuth(pending: PendingSubmit | null): void {
  pendingSubmitAfterAuth = pending;
}

/** Hands the waiting submission to the sign-in that it waited for, once. */
export function takePendingSubmitAfterAuth(): PendingSubmit | null {
  const pending = pendingSubmitAfterAuth;
  pendingSubmitAfterAuth = null;
  return pending;
}

/** True when the submission may go on; otherwise asks the user to sign in first. */
export function ensureDeliveryAuth(sendEmail: boolean, sendAudio: boolean): boolean {
  if ((!sendEmail && !sendAudio) || cachedMe.authenticated) return true;
  showStatusMessage(tr("err_delivery_auth"), "error");
  openModal("login");
  return false;
}
