// Entry of the page's main script: handlers first, then the start-up sequence.
import { attachHandlers, init } from "./app/init";

attachHandlers();
void init();
