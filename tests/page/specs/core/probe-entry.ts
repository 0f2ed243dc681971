// The page's main script plus a handle on core operations that no built flow calls yet, so
// specs can drive the real code inside the real markup.
import * as api from "../../../../page/src/core/api";
import * as assistant from "../../../../page/src/core/assistant";
import { attachHandlers, init } from "../../../../page/src/app/init";
import { currentMonitoringEmail, reportFrontendError } from "../../../../page/src/core/monitoring";
import { ensureDeliveryAuth } from "../../../../page/src/core/sign-in";
import { showStatusMessage } from "../../../../page/src/core/status";

/** Runs a call and answers its outcome as data, so a spec sees the Service error's message. */
async function outcome(call: () => Promise<unknown>): Promise<{ ok: boolean; value?: unknown; message?: string }> {
  try {
    return { ok: true, value: await call() };
  } catch (error) {
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
}

const coreProbe = {
  baseUrl: () => api.AUTH_BASE_URL,
  apiMe: () => outcome(api.apiMe),
  apiStart: (email: string) => outcome(() => api.apiStart(email)),
  apiHistory: () => outcome(api.apiHistory),
  apiHistoryItem: (id: string) => outcome(() => api.apiHistoryItem(id)),
  apiHistorySendEmail: (id: string, sendEmail: boolean, sendAudio: boolean) =>
    outcome(() => api.apiHistorySendEmail(id, sendEmail, sendAudio)),
  checkHealth: () => outcome(api.checkHealth),
  setAssistantRuntimeIssue: assistant.setAssistantRuntimeIssue,
  clearAssistantRuntimeIssue: assistant.clearAssistantRuntimeIssue,
  showStatusMessage,
  ensureDeliveryAuth,
  reportFrontendError,
  currentMonitoringEmail,
};

export type CoreProbe = typeof coreProbe;

Object.assign(window, { coreProbe });
attachHandlers();
void init();
