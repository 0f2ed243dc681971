// The status line's "saving the fragments" message, shown while chunks go up. Once the session is
// ready it would promise work that is over (and its pulse would run on for nothing): it goes then,
// unless another message has replaced it meanwhile.
import { tr } from "../core/i18n";
import type { Stamp } from "../core/generation";
import { showStatusMessage, withdrawStatusMessage } from "../core/status";

let shown: Stamp | null = null;

export function showUploadingLine(): void {
  shown = showStatusMessage(tr("record_uploading"), "info");
}

export function withdrawUploadingLine(): void {
  if (shown) withdrawStatusMessage(shown);
  shown = null;
}
