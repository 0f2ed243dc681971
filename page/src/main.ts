// Entry of the page's main script: handlers first, then the start-up sequence.
import { attachHandlers, init } from "./core/init";

attachHandlers();
void init();
