// The page's main script plus the finished-run steps, which the recorder panel (not built here)
// is the only other caller of, so specs can end a recording run with a real service answer.
import { attachHandlers, init } from "../../../../page/src/app/init";
import { showFinishedRun } from "../../../../page/src/workflows/finished-run";

const workflowProbe = { showFinishedRun };

export type WorkflowProbe = typeof workflowProbe;

Object.assign(window, { workflowProbe });
attachHandlers();
void init();
