// The recorder's status text. Its elapsed time sits in a box of its own, sized to its digits and
// closed to the rest of the page: the tick each second then lays out and redraws that box alone
// instead of the form around it.
import { setText } from "../core/dom";

const CLOCK_CLASS = "ts__record-clock";

function clockBoxOf(status: HTMLElement): HTMLElement | null {
  const [label, clock, ...rest] = Array.from(status.childNodes);
  const ours = label instanceof Text && clock instanceof HTMLElement && clock.classList.contains(CLOCK_CLASS);
  return ours && rest.length === 0 ? clock : null;
}

/** Writes "text clock", or the text alone when there is no clock; the element's text reads the same either way. */
export function writeRecordStatus(status: HTMLElement | null, text: string, clock: string): void {
  if (!status) return;
  if (!clock) {
    setText(status, text);
    return;
  }
  let box = clockBoxOf(status);
  if (!box) {
    box = document.createElement("span");
    box.className = CLOCK_CLASS;
    status.replaceChildren(document.createTextNode(""), box);
  }
  const label = status.firstChild as Text;
  const labelText = `${text} `;
  if (label.data !== labelText) label.data = labelText;
  // Its digits are all one width, so a width of one digit a character is never too narrow.
  const width = `${clock.length}ch`;
  if (box.style.width !== width) box.style.width = width;
  setText(box, clock);
}
