import { expect, test } from "@playwright/test";
import { countdownMinutes, withoutClock } from "../../../page/src/core/live-rules";

test("the recorder's state is read without its ticking clock", () => {
  const cases: Array<[string, string]> = [
    ["Идёт запись встречи... 00:05", "Идёт запись встречи..."],
    ["Идёт запись встречи... 100:00", "Идёт запись встречи..."],
    ["Запись готова.", "Запись готова."],
  ];
  for (const [text, gist] of cases) expect(withoutClock(text), text).toBe(gist);
});

test("the code's countdown is read once a minute and at its expiry", () => {
  const gists = ["Код действует ещё: 05:00", "Код действует ещё: 04:59", "Код действует ещё: 04:01", "Код действует ещё: 04:00"].map(
    countdownMinutes,
  );
  expect(gists).toEqual(["Код действует ещё: ~5", "Код действует ещё: ~5", "Код действует ещё: ~5", "Код действует ещё: ~4"]);
  expect(countdownMinutes("Срок действия кода истёк. Запросите новый код.")).toBe("Срок действия кода истёк. Запросите новый код.");
});
