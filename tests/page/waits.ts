// Waits of the page specs that need no guessed pause: until the page has read a service answer and
// run everything it chained on it, until the stand-in holds a request, and a clock held still.
import type { Page } from "@playwright/test";
import type { DevService, HeldRequest } from "./devservice-process";
import { expect } from "./fixtures";

interface AnswersWindow {
  __answersRead?: string[];
}

/** Installs the watch before the page's scripts run; call it before the page is opened. */
export async function watchAnswers(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const read: string[] = [];
    Object.assign(window, { __answersRead: read });
    for (const method of ["json", "text"] as const) {
      const original = Response.prototype[method];
      Object.defineProperty(Response.prototype, method, {
        configurable: true,
        writable: true,
        value(this: Response) {
          const path = new URL(this.url).pathname;
          const body = original.call(this) as Promise<unknown>;
          // One task later, everything the page chained on this body without waiting again has run.
          const mark = () => setTimeout(() => read.push(path));
          body.then(mark, mark);
          return body;
        },
      });
    }
  });
}

/** Waits until the page has read `count` answers of `path` (as sent, escapes included). */
export async function answerRead(page: Page, path: string, count = 1): Promise<void> {
  await page.waitForFunction(
    ([wanted, times]) => ((window as AnswersWindow).__answersRead ?? []).filter((read) => read === wanted).length >= times,
    [path, count] as const,
  );
}

/** Waits until the stand-in holds a request of the page at `path`, and answers it. */
export async function heldRequest(devservice: DevService, path: string): Promise<HeldRequest> {
  let found: HeldRequest | undefined;
  await expect.poll(async () => (found = (await devservice.held()).find((held) => held.path === path))).toBeTruthy();
  return found!;
}

/**
 * Holds the page's clock still a few seconds ahead of its own time: a time taken from the test's
 * side can already lie in the page's past on a busy machine.
 */
export async function holdPageClock(page: Page): Promise<void> {
  const now = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(now + 5_000);
}

/**
 * Waits until a request the page sends now has been answered by the stand-in. The page's requests
 * leave in the order it makes them, so anything it asked for before this call has been seen too:
 * the wait for checking that something was not asked for.
 */
export async function pageRequestsSeen(page: Page, devservice: DevService): Promise<void> {
  const mark = `/__requests-seen/${Date.now()}-${Math.random().toString(36).slice(2)}`;
  await page.evaluate((path) => fetch(path, { cache: "no-store" }).then(() => undefined, () => undefined), mark);
  await expect.poll(async () => (await devservice.requests(mark)).length).toBe(1);
}
