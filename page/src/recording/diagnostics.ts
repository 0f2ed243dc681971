// The diagnostic log of the current recording attempt, mirrored to the console and to
// window.__tsMeetingDiagnostics for inspection from the developer tools.
import { tr } from "../core/i18n";
import { MEETING_DIAGNOSTICS_LIMIT, diagnosticMessage } from "./session-rules";
import { meetingDiagnostics, meetingRecordKind, meetingSessionId, setMeetingDiagnostics, type MeetingDiagnosticEntry } from "./state";

export { describeMeetingError, meetingDiagnosticDetails } from "./session-rules";

type Level = MeetingDiagnosticEntry["level"];

function publish(): void {
  Object.assign(window, { __tsMeetingDiagnostics: meetingDiagnostics.slice() });
}

export function pushMeetingDiagnostic(
  level: Level,
  code: string,
  detail = "",
  extra: Record<string, unknown> | null = null,
): MeetingDiagnosticEntry {
  const entry: MeetingDiagnosticEntry = {
    at: new Date().toISOString(),
    level,
    code,
    detail,
    sessionId: meetingSessionId,
    mode: meetingRecordKind,
    extra,
  };
  meetingDiagnostics.push(entry);
  if (meetingDiagnostics.length > MEETING_DIAGNOSTICS_LIMIT) meetingDiagnostics.shift();
  publish();
  const log = level === "error" ? console.error : level === "warn" ? console.warn : console.info;
  log("[meeting-diagnostic]", entry);
  return entry;
}

export function clearMeetingDiagnostics(): void {
  setMeetingDiagnostics([]);
  publish();
}

export function latestMeetingDiagnosticText(): string {
  const latest = meetingDiagnostics[meetingDiagnostics.length - 1];
  if (!latest) return "";
  return latest.detail ? `${latest.code}: ${latest.detail}` : latest.code;
}

/** The last entries, for error reports. */
export function recentMeetingDiagnostics(count = 8): MeetingDiagnosticEntry[] {
  return meetingDiagnostics.slice(-count);
}

export function makeDiagnosticMessage(baseMessage: string, detail: string): string {
  return diagnosticMessage(baseMessage, tr("record_diag_prefix"), detail);
}
