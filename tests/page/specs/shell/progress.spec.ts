import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { openProbePage, type ProbeWindow } from "./probe";

async function openPausedProbe(page: Page, origin: string): Promise<void> {
  await page.clock.install();
  await openProbePage(page, origin);
  await page.clock.pauseAt(Date.now() + 60_000);
}

/** The bar's width in percent, as the browser holds it ("37.4%" → 37.4). */
const barWidth = (page: Page) =>
  page.locator("#tsBar").evaluate((bar: HTMLElement) => (bar.style.width.endsWith("%") ? parseFloat(bar.style.width) : NaN));
const progressValue = (page: Page) => page.evaluate(() => (window as unknown as ProbeWindow).shellProbe.progressValue());

test("setProgress draws non-numbers as 0 and clamps to 0..100", async ({ page, devservice }) => {
  await openProbePage(page, devservice.url);
  const cases: Array<[unknown, number]> = [
    ["abc", 0],
    [null, 0],
    [150, 100],
    [-20, 0],
    [37.44, 37.4],
    ["61", 61],
  ];
  for (const [value, width] of cases) {
    await page.evaluate((v) => (window as unknown as ProbeWindow).shellProbe.setProgress(v), value);
    expect(await barWidth(page), String(value)).toBe(width);
  }
});

test("startProgress creeps from 2 towards 95 and never passes it", async ({ page, devservice }) => {
  await openPausedProbe(page, devservice.url);
  await page.evaluate(() => (window as unknown as ProbeWindow).shellProbe.startProgress());
  expect(await barWidth(page)).toBe(2);
  let previous = 2;
  for (let tick = 0; tick < 5; tick += 1) {
    await page.clock.runFor(170);
    const value = await progressValue(page);
    expect(value - previous, `tick ${tick}`).toBeGreaterThanOrEqual(0.8 - 1e-9);
    expect(await barWidth(page), `tick ${tick} drawn with one decimal`).toBe(Number(value.toFixed(1)));
    previous = value;
  }
  await page.clock.runFor(120_000);
  expect(await progressValue(page)).toBe(95);
  expect(await barWidth(page)).toBe(95);
});

test("startProgress from 99 with cap 95 holds 95% until finished", async ({ page, devservice }) => {
  await openPausedProbe(page, devservice.url);
  await page.evaluate(() => (window as unknown as ProbeWindow).shellProbe.startProgress(99, 95));
  expect(await barWidth(page)).toBe(95);
  await page.clock.runFor(10_000);
  expect(await barWidth(page)).toBe(95);

  const widthAtFinish = await page.evaluate(() => {
    const probeWindow = window as unknown as ProbeWindow & { finished?: Promise<string> };
    probeWindow.finished = probeWindow.shellProbe.finishProgress().then(() => "finished");
    return parseFloat((document.querySelector("#tsBar") as HTMLElement).style.width);
  });
  expect(widthAtFinish).toBe(98);
  await page.clock.runFor(120);
  expect(await barWidth(page)).toBe(100);
  await page.clock.runFor(120);
  expect(await page.evaluate(() => (window as unknown as { finished: Promise<string> }).finished)).toBe("finished");
  expect(await progressValue(page)).toBe(98);
  // The animation is over: time passing changes nothing.
  await page.clock.runFor(2_000);
  expect(await barWidth(page)).toBe(100);
});

test("setProgress leaves a running animation going; resetProgress stops it at 0%", async ({ page, devservice }) => {
  await openPausedProbe(page, devservice.url);
  await page.evaluate(() => {
    const { shellProbe } = window as unknown as ProbeWindow;
    shellProbe.startProgress(1, 97);
    shellProbe.setProgress(50);
  });
  await page.clock.runFor(170);
  expect(await progressValue(page)).toBeGreaterThan(50);

  await page.evaluate(() => (window as unknown as ProbeWindow).shellProbe.resetProgress());
  expect(await barWidth(page)).toBe(0);
  await page.clock.runFor(5_000);
  expect(await barWidth(page)).toBe(0);
  expect(await progressValue(page)).toBe(0);
});

test("finishProgress keeps a value above 98", async ({ page, devservice }) => {
  await openPausedProbe(page, devservice.url);
  const finished = page.evaluate(async () => {
    const { shellProbe } = window as unknown as ProbeWindow;
    shellProbe.setProgress(99.5);
    await shellProbe.finishProgress();
    return shellProbe.progressValue();
  });
  await page.clock.runFor(240);
  expect(await finished).toBe(99.5);
});

test("a reset while the bar is being finished keeps it empty: the finish draws nothing more", async ({ page, devservice }) => {
  await openPausedProbe(page, devservice.url);
  await page.evaluate(() => {
    const { shellProbe } = window as unknown as ProbeWindow;
    shellProbe.startProgress();
    void shellProbe.finishProgress();
    shellProbe.resetProgress();
  });
  expect(await barWidth(page)).toBe(0);
  await page.clock.runFor(500);
  expect(await barWidth(page)).toBe(0);
});

test("overlapping runs: the bar belongs to the newest, and the older one's finish and reset leave it alone", async ({ page, devservice }) => {
  await openPausedProbe(page, devservice.url);
  await page.evaluate(() => {
    const { shellProbe } = window as unknown as ProbeWindow;
    const older = shellProbe.startProgress();
    const newer = shellProbe.startProgress(40, 95);
    Object.assign(window, { runs: { older, newer } });
    void shellProbe.finishProgress(older);
  });
  await page.clock.runFor(170);
  const creeping = await progressValue(page);
  expect(creeping).toBeGreaterThan(40);
  expect(creeping).toBeLessThan(95);
  await page.evaluate(() => {
    const { shellProbe, runs } = window as unknown as ProbeWindow & { runs: Record<string, ReturnType<ProbeWindow["shellProbe"]["startProgress"]>> };
    shellProbe.resetProgress(runs.older);
  });
  await page.clock.runFor(340);
  expect(await progressValue(page)).toBeGreaterThan(creeping);
  expect(await barWidth(page)).toBeLessThan(95);

  const finished = page.evaluate(() => {
    const { shellProbe, runs } = window as unknown as ProbeWindow & { runs: Record<string, ReturnType<ProbeWindow["shellProbe"]["startProgress"]>> };
    return shellProbe.finishProgress(runs.newer).then(() => shellProbe.resetProgress(runs.newer));
  });
  await page.clock.runFor(240);
  await finished;
  expect(await barWidth(page)).toBe(0);
});

test("the bar eases to its length: a growth by scaling alone, from where it shows, a shrink by its width", async ({ page, devservice }) => {
  await openProbePage(page, devservice.url);
  // The bar's length on screen, in percent of its track, and what its running changes animate.
  const look = () =>
    page.evaluate(() => {
      const bar = document.querySelector("#tsBar") as HTMLElement;
      const shown = (bar.getBoundingClientRect().width / bar.parentElement!.getBoundingClientRect().width) * 100;
      const animated = bar
        .getAnimations()
        .flatMap((animation) => (animation.effect as KeyframeEffect).getKeyframes())
        .flatMap((frame) => Object.keys(frame).filter((key) => !["offset", "computedOffset", "easing", "composite"].includes(key)));
      return { shown, animated: [...new Set(animated)] };
    });
  const change = (value: number) =>
    page.evaluate(async (v) => {
      (window as unknown as ProbeWindow).shellProbe.setProgress(v);
      const bar = document.querySelector("#tsBar") as HTMLElement;
      const shownAtOnce = (bar.getBoundingClientRect().width / bar.parentElement!.getBoundingClientRect().width) * 100;
      await Promise.all(bar.getAnimations().map((animation) => animation.finished));
      return shownAtOnce;
    }, value);

  expect(await change(20)).toBeCloseTo(0, 0);
  expect((await look()).shown).toBeCloseTo(20, 0);
  await page.evaluate(() => (window as unknown as ProbeWindow).shellProbe.setProgress(80));
  expect((await look()).animated).toEqual(["transform"]);
  // Half-way there, a new value takes over from where the bar shows, not from either end.
  const midway = await page.evaluate(async () => {
    const bar = document.querySelector("#tsBar") as HTMLElement;
    const [growth] = bar.getAnimations();
    growth.pause();
    growth.currentTime = 100;
    const before = bar.getBoundingClientRect().width;
    (window as unknown as ProbeWindow).shellProbe.setProgress(90);
    return { before, after: bar.getBoundingClientRect().width };
  });
  expect(midway.before).toBeGreaterThan(0);
  expect(midway.after).toBeCloseTo(midway.before, 0);
  await page.evaluate(() => Promise.all(document.querySelector("#tsBar")!.getAnimations().map((animation) => animation.finished)));
  expect((await look()).shown).toBeCloseTo(90, 0);

  await page.evaluate(() => (window as unknown as ProbeWindow).shellProbe.resetProgress());
  expect((await look()).animated).toEqual(["width"]);
  await page.evaluate(() => Promise.all(document.querySelector("#tsBar")!.getAnimations().map((animation) => animation.finished)));
  expect((await look()).shown).toBe(0);
});
