import { expect, test } from "../../fixtures";
import { openCoreProbe, type ProbeWindow } from "./probe";

const card = "#tsAssistantCard";

test("e-mail delivery while signed out asks to sign in, dismissed per mode", async ({ openPage }) => {
  const page = await openPage();
  await expect(page.locator(card)).toBeHidden();
  await page.locator("#tsSendEmail").check();
  await expect(page.locator(card)).toBeVisible();
  await expect(page.locator(card)).toHaveAttribute("data-tone", "warning");
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Отправка на почту требует входа");
  await expect(page.locator("#tsAssistantBody")).toHaveText("Чтобы отправить транскрипт или запись на почту, сначала войдите по email.");
  await expect(page.locator("#tsAssistantAction")).toHaveText("Войти");

  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Email delivery requires sign-in");
  await expect(page.locator("#tsAssistantAction")).toHaveText("Sign in");
  await expect(page.locator("#tsAssistantClose")).toHaveAttribute("aria-label", "Hide hint");
  await expect(page.locator("#tsStartBtn")).toHaveText("Transcribe");
  await page.locator('.ts__langbtn[data-lang="ru"]').click();

  await page.locator("#tsAssistantAction").click();
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
  await expect(page.locator(card)).toBeHidden();
  expect(await page.evaluate(() => sessionStorage.getItem("ts_hint_dismissed_delivery_auth_record"))).toBe("1");
  await page.locator("#tsModalStepEmail [data-close]").click();

  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  await expect(page.locator(card)).toBeVisible();
  await page.locator('.ts__toggleBtn[data-mode="record"]').click();
  await expect(page.locator(card)).toBeHidden();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await expect(page.locator(card)).toBeVisible();
  await page.locator("#tsAssistantClose").click();
  await expect(page.locator(card)).toBeHidden();

  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  await page.locator("#tsSendEmail").uncheck();
  await expect(page.locator(card)).toBeHidden();
  await page.locator("#tsSendAudio").check();
  await expect(page.locator(card)).toBeVisible();
});

test("a token the service rejects keeps the signed-in header while features treat the user as signed out", async ({ openPage }) => {
  const page = await openPage({ token: "revoked-token" });
  await expect(page.locator("#tsLogoutBtn")).toBeVisible();
  await expect(page.locator("#tsEmail")).toBeVisible();
  await expect(page.locator("#tsEmail")).toHaveText("");
  for (const intent of ["login", "signup"]) await expect(page.locator(`[data-auth-open="${intent}"]`)).toBeHidden();
  await page.locator("#tsSendEmail").check();
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Отправка на почту требует входа");
  expect(await page.evaluate(() => localStorage.getItem("ts_token"))).toBe("revoked-token");
});

test("a signed-in user sees no e-mail hint", async ({ openPage, devservice }) => {
  const user = await devservice.signIn("signed@example.com");
  const page = await openPage({ token: user.token });
  await expect(page.locator("#tsEmail")).toHaveText(user.email);
  await page.locator("#tsSendEmail").check();
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  await expect(page.locator(card)).toBeHidden();
});

test("a runtime issue shows its hint, is dropped when found older than five minutes, and a dismissal holds", async ({ page, devservice }) => {
  await devservice.reset();
  await page.clock.install();
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url } });
  const probe = <T>(call: (probe: ProbeWindow["coreProbe"]) => T) =>
    page.evaluate((source) => new Function("probe", `return (${source})(probe)`)((window as unknown as ProbeWindow).coreProbe), call.toString());

  await probe((p) => p.setAssistantRuntimeIssue("network", { mode: "file" }));
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Похоже на сетевой обрыв");
  await expect(page.locator("#tsAssistantAction")).toHaveText("Понятно");
  // The installed clock also runs in real time, so the steps keep a margin around the five minutes.
  await page.clock.fastForward("04:30");
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  await expect(page.locator(card)).toBeVisible();
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Похоже на сетевой обрыв");
  await page.clock.fastForward("01:00");
  // No timer: the hint stays until the next recomputation drops it.
  await expect(page.locator(card)).toBeVisible();
  await page.locator('.ts__toggleBtn[data-mode="link"]').click();
  await expect(page.locator(card)).toBeHidden();

  await page.locator("#tsSendEmail").check();
  await probe((p) => p.setAssistantRuntimeIssue("record_session"));
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Сессия записи потерялась");
  await page.locator("#tsAssistantAction").click();
  await expect(page.locator(card)).toBeHidden();
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  await expect(page.locator(card)).toBeHidden();
  await probe((p) => p.clearAssistantRuntimeIssue("network"));
  await expect(page.locator(card)).toBeHidden();
  await probe((p) => p.clearAssistantRuntimeIssue());
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Отправка на почту требует входа");
  await probe((p) => p.setAssistantRuntimeIssue("no_such_code"));
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Отправка на почту требует входа");
});

test("the status line shows one message in its tone and hides on an empty one", async ({ page, devservice }) => {
  await devservice.reset();
  await openCoreProbe(page, devservice.url, { localStorage: { ts_base_url: devservice.url } });
  const line = page.locator("#tsActionStatus");
  await expect(line).toBeHidden();
  await page.evaluate(() => (window as unknown as ProbeWindow).coreProbe.showStatusMessage("Готово ✅", "ok"));
  await expect(line).toHaveCSS("display", "flex");
  await expect(line).toHaveAttribute("data-tone", "ok");
  await expect(line).toHaveCSS("color", "rgb(51, 209, 122)");
  await expect(page.locator("#tsActionStatusText")).toHaveText("Готово ✅");
  await page.evaluate(() => (window as unknown as ProbeWindow).coreProbe.showStatusMessage(""));
  await expect(line).toBeHidden();

  const answers = await page.evaluate(() => {
    const probe = (window as unknown as ProbeWindow).coreProbe;
    return [probe.ensureDeliveryAuth(false, false), probe.ensureDeliveryAuth(false, true)];
  });
  expect(answers).toEqual([true, false]);
  await expect(page.locator("#tsActionStatusText")).toHaveText("Чтобы отправить результат на почту, сначала войдите в аккаунт.");
  await expect(line).toHaveAttribute("data-tone", "error");
  await expect(page.locator("#tsModal")).toHaveAttribute("aria-hidden", "false");
});
