// The page's main script plus a handle on the shell operations that no built flow calls yet,
// so specs can drive the real code inside the real markup and style sheet.
import { attachHandlers, init } from "../../../../page/src/app/init";
import { showNoticePrompt } from "../../../../page/src/core/notice";
import * as progress from "../../../../page/src/core/progress";

const shellProbe = {
  setProgress: progress.setProgress,
  startProgress: progress.startProgress,
  finishProgress: progress.finishProgress,
  resetProgress: progress.resetProgress,
  progressValue: () => progress.progressValue,
  showNoticePrompt,
};

export type ShellProbe = typeof shellProbe;

Object.assign(window, { shellProbe });
attachHandlers();
void init();
