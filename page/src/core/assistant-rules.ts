// Which hint the guidance card shows: runtime issues first, then the e-mail sign-in hint.
import type { InputMode } from "./mode-rules";
import type { I18nKey } from "./texts";

export type HintTone = "info" | "warning";
export type HintAction = "" | "dismiss" | "login";

export interface Hint {
  key: string;
  title: string;
  body: string;
  tone: HintTone;
  action: HintAction;
}

export interface RuntimeIssue {
  code: string;
  ts: number;
  [extra: string]: unknown;
}

export const ISSUE_LIFE_MS = 300_000;

const ISSUE_TEXTS: Record<string, [I18nKey, I18nKey]> = {
  link_failed: ["hint_link_failed_title", "hint_link_failed_body"],
  record_permission: ["hint_record_permission_title", "hint_record_permission_body"],
  record_session: ["hint_record_session_title", "hint_record_session_body"],
  network: ["hint_network_title", "hint_network_body"],
  safari_mic_only: ["hint_safari_title", "hint_safari_body"],
};

type TextOf = (key: I18nKey) => string;

export function isIssueAlive(issue: RuntimeIssue, now: number): boolean {
  return now - issue.ts < ISSUE_LIFE_MS;
}

/** The hint of an issue, or null for a code without one. */
export function runtimeIssueHint(issue: RuntimeIssue, text: TextOf): Hint | null {
  if (!Object.prototype.hasOwnProperty.call(ISSUE_TEXTS, issue.code)) return null;
  const [title, body] = ISSUE_TEXTS[issue.code];
  return { key: "issue_" + issue.code, title: text(title), body: text(body), tone: "warning", action: "dismiss" };
}

export interface HintSituation {
  /** A runtime issue still within its life, or null. */
  issue: RuntimeIssue | null;
  deliveryChosen: boolean;
  authenticated: boolean;
  mode: InputMode;
}

export function chooseHint(situation: HintSituation, text: TextOf): Hint | null {
  const issueHint = situation.issue ? runtimeIssueHint(situation.issue, text) : null;
  if (issueHint) return issueHint;
  if (situation.deliveryChosen && !situation.authenticated) {
    return {
      key: "delivery_auth_" + situation.mode,
      title: text("assistant_email_title"),
      body: text("assistant_email_body"),
      tone: "warning",
      action: "login",
    };
  }
  return null;
}
