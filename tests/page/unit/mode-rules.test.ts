import { expect, test } from "@playwright/test";
import { isModeChangeRefused, toInputMode, type InputMode } from "../../../page/src/core/mode-rules";

test("leaving record mode is refused only while a recording is under way (starting, running, paused or rotating)", () => {
  const cases: Array<[InputMode, InputMode, boolean, boolean]> = [
    ["record", "file", true, true],
    ["record", "link", true, true],
    ["record", "record", true, false],
    ["record", "file", false, false],
    ["file", "link", true, false],
    ["link", "record", true, false],
  ];
  for (const [current, next, recorder, refused] of cases) {
    expect(isModeChangeRefused(current, next, recorder), `${current}→${next} underway=${recorder}`).toBe(refused);
  }
});

test("a value that names no other mode means the file mode", () => {
  const cases: Array<[string | undefined, InputMode]> = [["record", "record"], ["link", "link"], ["file", "file"], ["", "file"], [undefined, "file"], ["video", "file"]];
  for (const [value, mode] of cases) expect(toInputMode(value), String(value)).toBe(mode);
});
