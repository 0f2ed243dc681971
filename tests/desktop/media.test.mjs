import assert from "node:assert/strict";
import { test } from "node:test";
import { driveHost, newProfile } from "./support/host.mjs";

// Under WebDriver, WebKit answers media permission questions itself, so this checks what the
// page's recorder needs from the view first: a live microphone stream and a recorder format.
test("the page gets a live microphone stream and a recorder format inside the host", async () => {
  const host = await driveHost(newProfile());
  try {
    const media = await host.page.executeAsync(`const done = arguments[0];
      navigator.mediaDevices.getUserMedia({ audio: true }).then((stream) => {
        const [track] = stream.getAudioTracks();
        const state = track.readyState;
        stream.getTracks().forEach((t) => t.stop());
        done({ state, formats: ['audio/webm', 'audio/mp4'].filter((t) => MediaRecorder.isTypeSupported(t)) });
      }, (error) => done({ error: error.name + ': ' + error.message }));`);
    assert.equal(media.state ?? media.error, "live");
    assert.ok(media.formats.length > 0, "no recorder format");
  } finally {
    await host.close();
  }
});
