import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { pageRequestsSeen } from "../../waits";
import { statusLine, submit } from "./helpers";

async function linkMode(page: Page, link: string): Promise<void> {
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await page.locator("#tsLink").fill(link);
}

const jobPolls = async (devservice: { requests(prefix: string): Promise<Array<{ path: string; at: string }>> }) =>
  (await devservice.requests("/api/jobs/")).map((request) => ({ path: request.path, at: Date.parse(request.at) }));

test("an empty link asks for one without the prompt", async ({ page, openPage }) => {
  await openPage();
  await linkMode(page, "   ");
  await page.locator("#tsStartBtn").click();
  await expect(statusLine(page)).toHaveText("Вставьте ссылку");
  await expect(page.locator("#tsBackgroundModal")).toHaveAttribute("aria-hidden", "true");
});

test("a foreground link run shows the result and the delivery outcome", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("ann@quillo.test");
  await openPage({ token: user.token });
  await linkMode(page, "https://media.example/talk");
  await page.locator("#tsSendEmail").check();
  await page.locator("#tsSendAudio").check();
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово. Результат и ссылка на запись отправлены на почту ✅");
  await expect(page.locator("#tsText")).toHaveValue(/https:\/\/media\.example\/talk/);
  await expect(page.locator("#tsResendBtn")).toBeEnabled();
  expect((await devservice.events("email")).length).toBe(1);
});

test("links the service cannot fetch open the notice; its action switches to file mode", async ({ page, openPage, devservice }) => {
  await openPage();
  const cases = [
    { detail: "TikTok link processing is temporarily unavailable", title: "TikTok ссылка временно недоступна" },
    { detail: "Could not process this link right now", title: "Не удалось обработать ссылку" },
  ];
  for (const { detail, title } of cases) {
    await devservice.clearFaults();
    await devservice.fault({ path: "/api/transcribe/link", status: 422, detail });
    await linkMode(page, "https://www.tiktok.com/@a/video/1");
    await submit(page);
    await expect(page.locator("#tsNoticeTitle")).toHaveText(title);
    await expect(page.locator("#tsNoticeAction")).toHaveText("Загрузить файл");
    const chooser = page.waitForEvent("filechooser");
    await page.locator("#tsNoticeAction").click();
    await chooser;
    await expect(page.locator("#tsDrop")).toBeVisible();
    await expect(page.locator("#tsAssistantTitle")).toHaveText("Ссылка обработалась нестабильно");
  }
  await expect(statusLine(page)).toHaveText(
    "Сейчас эту ссылку не получилось обработать. Попробуйте другую ссылку или загрузите файл напрямую.",
  );
});

test("other link failures end as an error line", async ({ page, openPage, devservice }) => {
  await openPage();
  await devservice.fault({ path: "/api/transcribe/link", status: 500, detail: "Service busy" });
  await linkMode(page, "https://media.example/talk");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Ошибка: Service busy");
});

test("a signed-in background run is polled at once and every 4 s until it completes", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("bob@quillo.test");
  await devservice.configure({ job_delay_ms: 6000 });
  await openPage({ token: user.token });
  await linkMode(page, "https://media.example/webinar");
  await submit(page, "background");
  await expect(statusLine(page)).toHaveText("Транскрибация запущена в фоне. Можно закрыть сайт, результат придёт на почту.");
  await expect(page.locator("#tsSendEmail")).toBeChecked();
  await expect(page.locator("#tsText")).toHaveValue("");
  await expect(statusLine(page)).toHaveText(
    "Фоновая транскрибация завершена. Результат уже на экране и отправлен на почту ✅",
    { timeout: 15_000 },
  );
  await expect(page.locator("#tsText")).toHaveValue(/webinar/);
  const polls = await jobPolls(devservice);
  expect(polls.length).toBe(3);
  // 4 s apart, measured where the requests arrive: allow for their transit jitter.
  expect(polls[1].at - polls[0].at).toBeGreaterThanOrEqual(3500);
  expect(polls[2].at - polls[1].at).toBeGreaterThanOrEqual(3500);
  expect(polls[2].at - polls[0].at).toBeGreaterThanOrEqual(7500);
  // The background choice ticked e-mail delivery; the service sent it.
  await expect.poll(async () => (await devservice.events("email")).length).toBe(1);
  await page.locator('.ts__tab[data-tab="history"]').click();
  await expect(page.locator("#tsHistoryList .ts__item")).toHaveCount(1);
});

test("a failed job, and a failed poll, end the polling with the reason", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("eve@quillo.test");
  await page.clock.install();
  await openPage({ token: user.token });
  await devservice.configure({ job_delay_ms: 0, job_failure: "Media could not be decoded" });
  await linkMode(page, "https://media.example/broken");
  await submit(page, "background");
  await expect(statusLine(page)).toHaveText("Фоновая транскрибация завершилась с ошибкой: Media could not be decoded");

  await devservice.configure({ job_delay_ms: 60_000, job_failure: null });
  await devservice.fault({ path: "/api/jobs/*", status: 502, body: "Bad gateway" });
  await submit(page, "background");
  await expect(statusLine(page)).toHaveText("Фоновая транскрибация завершилась с ошибкой: Bad gateway");
  const before = (await jobPolls(devservice)).length;
  await page.clock.runFor(12_000);
  await pageRequestsSeen(page, devservice);
  expect((await jobPolls(devservice)).length).toBe(before);
});

test("a second background run replaces the job being polled", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("kim@quillo.test");
  await openPage({ token: user.token });
  await devservice.configure({ job_delay_ms: 60_000 });
  await linkMode(page, "https://media.example/first");
  await submit(page, "background");
  await expect.poll(async () => (await jobPolls(devservice)).length).toBe(1);
  const firstJob = (await jobPolls(devservice))[0].path;
  await linkMode(page, "https://media.example/second");
  await submit(page, "background");
  await expect.poll(async () => (await jobPolls(devservice)).filter((poll) => poll.path !== firstJob).length).toBe(1);
  const switchedAt = Date.now();
  // The second job's next poll comes a whole interval later: the first job's would have come by then.
  await expect.poll(async () => (await jobPolls(devservice)).filter((poll) => poll.path !== firstJob).length).toBe(2);
  const polls = await jobPolls(devservice);
  expect(polls.filter((poll) => poll.path === firstJob && poll.at > switchedAt)).toEqual([]);
});

test("signed out, the background choice opens the sign-in dialog and sends nothing", async ({ page, openPage, devservice }) => {
  await openPage();
  await linkMode(page, "https://media.example/later");
  await submit(page, "background");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
  expect(await devservice.requests("/api/transcribe/")).toEqual([]);
});

test("signed out with delivery ticked, waiting on the site asks for sign-in first", async ({ page, openPage, devservice }) => {
  await openPage();
  await linkMode(page, "https://media.example/talk");
  await page.locator("#tsSendAudio").check();
  await submit(page);
  await expect(statusLine(page)).toHaveText("Чтобы отправить результат на почту, сначала войдите в аккаунт.");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
  expect(await devservice.requests("/api/transcribe/")).toEqual([]);
});
