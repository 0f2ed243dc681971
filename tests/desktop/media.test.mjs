import assert from "node:assert/strict";
import { test } from "node:test";
import { driveHost, newProfile } from "./support/host.mjs";
import { waitFor } from "./support/wait.mjs";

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

// The playing time comes from a media element that only reads the metadata: through WebKitGTK's
// GStreamer pipeline and whatever sound sink the host's module leaves it.
test("a chosen sound file shows its playing time, read by the host's view from its metadata", async () => {
  const host = await driveHost(newProfile());
  try {
    await host.page.execute(`
      const rate = 8000, frames = rate * 3, wav = new DataView(new ArrayBuffer(44 + frames * 2));
      const ascii = (at, text) => [...text].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)));
      ascii(0, "RIFF"); wav.setUint32(4, 36 + frames * 2, true); ascii(8, "WAVEfmt "); wav.setUint32(16, 16, true);
      wav.setUint16(20, 1, true); wav.setUint16(22, 1, true); wav.setUint32(24, rate, true); wav.setUint32(28, rate * 2, true);
      wav.setUint16(32, 2, true); wav.setUint16(34, 16, true); ascii(36, "data"); wav.setUint32(40, frames * 2, true);
      const chosen = new DataTransfer();
      chosen.items.add(new File([wav.buffer], "three-seconds.wav", { type: "audio/wav" }));
      const input = document.querySelector("#tsFile");
      input.files = chosen.files;
      input.dispatchEvent(new Event("change", { bubbles: true }));`);
    const meta = () => host.page.execute("return document.querySelector('#tsFileMeta').textContent");
    // The card shows the size at once and the playing time once the metadata is read.
    await waitFor(async () => (await meta()).includes("Длительность: 0:03"), "the playing time on the file's card");
  } finally {
    await host.close();
  }
});
