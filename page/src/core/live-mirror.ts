// Live copies of the two ticking texts (the recorder's status row, the code's countdown), updated
// only when what `gist` keeps of them changes.
import { $ } from "./dom";
import { countdownMinutes, withoutClock } from "./live-rules";

function mirror(sourceSelector: string, liveSelector: string, gist: (text: string) => string): void {
  const source = $(sourceSelector);
  const live = $(liveSelector);
  if (!source || !live) return;
  let lastGist = "";
  new MutationObserver(() => {
    const text = source.textContent ?? "";
    const next = gist(text);
    if (next === lastGist) return;
    lastGist = next;
    live.textContent = text;
  }).observe(source, { childList: true, characterData: true, subtree: true });
}

export function attachLiveMirrors(): void {
  mirror("#tsRecordStatus", "#tsRecordStatusLive", withoutClock);
  mirror("#tsAuthTimer", "#tsAuthTimerLive", countdownMinutes);
}
