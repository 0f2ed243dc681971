// The notice dialog: a title, a note and an optional action; only its buttons close it.
import { closeDialog, openDialog } from "./dialog";
import { $, setShown } from "./dom";

export type NoticeResult = "ok" | "action";

let noticeModalResolver: ((result: NoticeResult) => void) | null = null;

function setText(selector: string, text: string): void {
  const element = $(selector);
  if (element) element.textContent = text;
}

export function showNoticePrompt(title: string, note: string, actionLabel = ""): Promise<NoticeResult> {
  // One resolver at a time: an earlier prompt still open is answered "ok" so its caller never hangs.
  if (noticeModalResolver) resolveNoticeModal("ok");
  setText("#tsNoticeTitle", title);
  setText("#tsNoticeNote", note);
  const action = $("#tsNoticeAction");
  if (action) {
    action.textContent = actionLabel;
    setShown(action, actionLabel !== "");
  }
  openDialog($("#tsNoticeModal"), actionLabel !== "" ? action : $("#tsNoticeOk"));
  return new Promise((resolve) => {
    noticeModalResolver = resolve;
  });
}

export function resolveNoticeModal(result: NoticeResult): void {
  const resolve = noticeModalResolver;
  noticeModalResolver = null;
  closeDialog($("#tsNoticeModal"));
  resolve?.(result);
}
