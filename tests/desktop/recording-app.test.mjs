import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { visibleWindows } from "./support/desktop.mjs";
import { driveHost, newProfile, spawnHost } from "./support/host.mjs";
import { control, post, serviceAddress, useMeetingRig } from "./support/meeting.mjs";
import { waitFor } from "./support/wait.mjs";

useMeetingRig();

test("inside the app the recorder speaks of the app, never of browsers, and says when video cannot be recorded", async () => {
  const host = await driveHost(newProfile());
  try {
    for (const lang of ["ru", "en", "kk"]) {
      await host.page.click(`.ts__langbtn[data-lang="${lang}"]`);
      // English and Kazakh texts arrive from the app's own files first.
      await waitFor(
        () => host.page.execute(`return document.querySelector('.ts__langbtn[data-lang="${lang}"]').getAttribute('aria-pressed') === 'true'`),
        `${lang} chosen`,
      );
      const page = await host.page.execute(`return {
        text: document.body.innerText,
        hint: document.querySelector('#tsRecordHint').textContent,
        videoDisabled: document.querySelector('input[name="tsRecordKind"][value="video"]').disabled,
        videoNote: document.querySelector('#tsRecordVideoUnavailable').hidden ? '' : document.querySelector('#tsRecordVideoUnavailable').textContent,
      }`);
      assert.doesNotMatch(page.text, /Safari|Chrome|\bEdge\b|Яндекс|Yandex/, lang);
      assert.match(page.hint, /Quillo/, lang);
      // No screen-cast portal under Xvfb: the video choice says so and cannot be taken.
      assert.ok(page.videoDisabled, lang);
      assert.ok(page.videoNote.length > 0, lang);
    }
  } finally {
    await host.close();
  }
});

// WebKit answers permission questions itself under WebDriver, so this one runs the host as a user
// does: the Start button is clicked where it shows, and the native question is refused.

test("refusing the native permission question ends the start as refused, with nothing recorded", async () => {
  const probe = await driveHost(newProfile());
  // The button sits where it stays once the panel speaks of the app.
  await waitFor(() => probe.page.execute("return document.querySelector('#tsRecordHint').textContent.includes('Quillo')"), "the app's panel");
  const start = await probe.page.execute("const r = document.querySelector('#tsRecordStart').getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }");
  await probe.close();
  await waitFor(async () => (await visibleWindows("Quillo")).length === 0, "the probe window to go");

  await post("/__control/reset", {});
  const host = spawnHost(newProfile(), { env: { QUILLO_SERVICE_URL: serviceAddress() } });
  try {
    const [window] = await waitFor(() => visibleWindows("Quillo").then((ids) => ids.length === 1 && ids), "the window");
    const click = () =>
      execFileSync("xdotool", ["mousemove", "--window", window, String(Math.round(start.x)), String(Math.round(start.y)), "click", "1"]);
    // Clicks until the page, once loaded, has begun the start.
    await waitFor(async () => {
      if ((await control("/__control/requests?path=/api/recordings/start")).requests.length === 0) click();
      return (await visibleWindows("Quillo")).length === 2;
    }, "the permission question", 30000);
    execFileSync("xdotool", ["key", "Escape"]);
    const reports = await waitFor(async () => {
      const { events } = await control("/__control/events?type=frontend_error");
      const failed = events.filter((event) => event.report.title === "Meeting recording start failed");
      return failed.length > 0 && failed;
    }, "the refused start's report");
    assert.match(reports[0].report.message, /NotAllowedError/);
    assert.equal((await control("/__control/events?type=recording_chunk")).events.length, 0);
  } finally {
    await host.kill();
  }
});
