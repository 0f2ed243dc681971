import { expect, test } from "@playwright/test";
import { clampProgress, nextProgressValue, progressWidth } from "../../../page/src/core/progress-rules";

test("clampProgress: non-numbers count as 0, values are held to 0..100", () => {
  const cases: Array<[unknown, number]> = [
    ["abc", 0],
    [undefined, 0],
    [150, 100],
    [-3, 0],
    ["42.5", 42.5],
  ];
  for (const [input, expected] of cases) expect(clampProgress(input), String(input)).toBe(expected);
});

test("progressWidth writes one decimal and a percent sign", () => {
  expect(progressWidth(11.23)).toBe("11.2%");
  expect(progressWidth(0)).toBe("0.0%");
});

test("nextProgressValue creeps by at least 0.8 and never passes the cap", () => {
  expect(nextProgressValue(94.9, 95, 0)).toBe(95);
  expect(nextProgressValue(95, 95, 0.5)).toBe(95);
  expect(nextProgressValue(90, 95, 0)).toBeCloseTo(90.8);
  expect(nextProgressValue(2, 95, 0.999)).toBeCloseTo(2 + 93 * (0.06 + 0.999 * 0.05));
  let value = 2;
  for (let tick = 0; tick < 500; tick += 1) value = nextProgressValue(value, 95, Math.random());
  expect(value).toBe(95);
});
