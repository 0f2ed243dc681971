// Which line ends a finished run, and the background prompt's texts: decisions free of the page.
import type { I18nKey } from "../core/texts";
import type { StatusTone } from "../core/status";

export type RunMode = "file" | "link" | "recording";

export interface FinishedRunFacts {
  mode: RunMode;
  summaryPending: boolean;
  /** The page can ask for that summary: a signed-in user and a transcript id. */
  summaryPollable: boolean;
  emailError: string;
  sendEmail: boolean;
  sendAudio: boolean;
}

export interface FinishedRunStatus {
  key: I18nKey;
  /** Text after the dictionary text and a blank (the service's e-mail error). */
  detail: string;
  tone: StatusTone;
  pollSummary: boolean;
}

/**
 * First matching rule wins. A pending summary the page cannot poll for is not promised: the run
 * ends like any other.
 */
export function finishedRunStatus(facts: FinishedRunFacts): FinishedRunStatus {
  const plain = (key: I18nKey): FinishedRunStatus => ({ key, detail: "", tone: "ok", pollSummary: false });
  if (facts.mode === "recording" && facts.summaryPending && facts.summaryPollable) {
    return { key: "record_summary_pending", detail: "", tone: "info", pollSummary: true };
  }
  if (facts.emailError) return { key: "status_email_failed", detail: facts.emailError, tone: "error", pollSummary: false };
  if (facts.sendEmail && facts.sendAudio) return plain("status_done_all");
  if (facts.sendEmail) return plain("status_done_email");
  if (facts.sendAudio) return plain("status_done_media");
  return plain("status_done");
}

export interface BackgroundPromptKeys {
  title: I18nKey;
  body: I18nKey;
  primary: I18nKey;
  secondary: I18nKey;
}

export function backgroundPromptKeys(signedIn: boolean, mode: string): BackgroundPromptKeys {
  const link = mode === "link";
  if (!signedIn) {
    return {
      title: "bg_title_guest",
      body: link ? "bg_body_link_guest" : "bg_body_file_guest",
      primary: "bg_primary_login",
      secondary: "bg_secondary_wait",
    };
  }
  return {
    title: "bg_title_auth",
    body: link ? "bg_body_link_auth" : "bg_body_file_auth",
    primary: "bg_primary_auth",
    secondary: "bg_secondary_wait",
  };
}
