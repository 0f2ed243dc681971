// What of a ticking text deserves to be read out: a clock that changes every second must not
// make a screen reader talk every second.

const TRAILING_CLOCK = /\s*(\d+):(\d{2})$/;

/** The text without its trailing elapsed time: the recorder's state, read when the state changes. */
export function withoutClock(text: string): string {
  return text.replace(TRAILING_CLOCK, "");
}

/** The text with its trailing countdown rounded up to whole minutes: read once a minute. */
export function countdownMinutes(text: string): string {
  return text.replace(TRAILING_CLOCK, (_clock, minutes: string, seconds: string) => {
    const left = Number(minutes) + (Number(seconds) > 0 ? 1 : 0);
    return ` ~${left}`;
  });
}
