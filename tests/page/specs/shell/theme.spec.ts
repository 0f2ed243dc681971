import type { Locator } from "@playwright/test";
import { expect, test } from "../../fixtures";

const css = (locator: Locator, property: string, pseudo?: string) =>
  locator.evaluate((element, [name, part]) => getComputedStyle(element, part).getPropertyValue(name), [property, pseudo] as const);

test("a disabled primary button keeps its gradient at opacity .62 and does not lift", async ({ openPage }) => {
  const page = await openPage();
  // Record mode disables the start button until a recording is ready; file mode leaves it enabled.
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  const start = page.locator("#tsStartBtn");

  await start.hover();
  await expect.poll(() => css(start, "transform")).toBe("matrix(1, 0, 0, 1, 0, -1)");

  await start.evaluate((button: HTMLButtonElement) => (button.disabled = true));
  await page.mouse.move(0, 0);
  await start.hover();
  await page.waitForTimeout(150);
  expect(await css(start, "transform")).toBe("none");
  expect(await css(start, "opacity")).toBe("0.62");
  expect(await css(start, "background-image")).toContain("linear-gradient");
  expect(await css(start, "cursor")).toBe("default");
});

test("the record dot is gone while hidden and holds still once shown, as does the status dot", async ({ openPage }) => {
  const page = await openPage();
  const dot = page.locator("#tsRecordDot");
  await expect(dot).toHaveAttribute("hidden", "");
  expect(await css(dot, "display")).toBe("none");
  await expect(dot).toBeHidden();

  await dot.evaluate((element) => element.removeAttribute("hidden"));
  await expect(dot).toBeVisible();
  expect(await css(dot, "animation-name")).toBe("none");
  expect(await css(dot, "background-color")).toBe("rgb(255, 77, 79)");
  expect(await css(dot, "width")).toBe("10px");
  // An endless pulse would redraw every frame of a long recording.
  await page.locator("#tsActionStatus").evaluate((line: HTMLElement) => (line.style.display = "flex"));
  const statusDot = page.locator(".ts__action-dot");
  expect([await css(statusDot, "animation-name"), await css(statusDot, "animation-name", "::after")]).toEqual(["none", "none"]);
  await dot.evaluate((element) => element.setAttribute("hidden", ""));
  expect([await css(statusDot, "animation-name"), await css(statusDot, "animation-name", "::after")]).toEqual(["tsPulse", "tsPulseRing"]);
  // The pulse, dot and ring, moves only what the compositor draws without a repaint.
  const animated = await statusDot.evaluate((element) =>
    element
      .getAnimations({ subtree: true })
      .flatMap((animation) => (animation.effect as KeyframeEffect).getKeyframes())
      .flatMap((frame) => Object.keys(frame).filter((key) => !["offset", "computedOffset", "easing", "composite"].includes(key))),
  );
  expect(new Set(animated)).toEqual(new Set(["transform", "opacity"]));
});

test("the mobile note and full-width buttons appear at 640 px, not at 641 px", async ({ openPage }) => {
  const page = await openPage();
  const note = page.locator("#tsRecordWrap .ts__mobile-note");
  // The save button stays hidden until a recording waits on the device.
  const buttons = page.locator("#tsRecordWrap .ts__btn:visible");

  await page.setViewportSize({ width: 640, height: 900 });
  await expect(note).toBeVisible();
  const rowWidth = await page.locator("#tsRecordWrap .ts__record-controls").evaluate((row) => row.clientWidth);
  for (const width of await buttons.evaluateAll((all) => all.map((button) => button.getBoundingClientRect().width))) {
    expect(width).toBeCloseTo(rowWidth, 0);
  }

  await page.setViewportSize({ width: 641, height: 900 });
  await expect(note).toBeHidden();
  const narrower = await buttons.evaluateAll((all) => all.map((button) => button.getBoundingClientRect().width));
  expect(Math.max(...narrower)).toBeLessThan(rowWidth / 2);
});

test("the AI panel moves to the mount that fits: mobile at 920 px, desktop at 921 px", async ({ openPage }) => {
  const page = await openPage();
  await page.setViewportSize({ width: 1000, height: 800 });
  // The panel shows once there is a transcript; shown by hand, only its placement is under test.
  await page.locator("#tsAiPanel").evaluate((panel) => panel.setAttribute("aria-hidden", "false"));
  const steps: Array<[number, string, string]> = [
    [920, "#tsAiMountMobile", "#tsAiMountDesktop"],
    [921, "#tsAiMountDesktop", "#tsAiMountMobile"],
  ];
  for (const [width, shownMount, hiddenMount] of steps) {
    await page.setViewportSize({ width, height: 800 });
    await expect(page.locator(`${shownMount} > #tsAiPanel`), `${width}px`).toHaveCount(1);
    expect(await css(page.locator(shownMount), "display"), `${width}px`).toBe("block");
    expect(await css(page.locator(hiddenMount), "display"), `${width}px`).toBe("none");
    await expect(page.locator("#tsAiPanel")).toBeVisible();
  }
});

test("the work area has two columns above 920 px and one at 920 px", async ({ openPage }) => {
  const page = await openPage();
  const columns = () => page.locator(".ts__grid").evaluate((grid) => getComputedStyle(grid).gridTemplateColumns.split(" ").length);
  await page.setViewportSize({ width: 921, height: 800 });
  expect(await columns()).toBe(2);
  await page.setViewportSize({ width: 920, height: 800 });
  expect(await columns()).toBe(1);
});
