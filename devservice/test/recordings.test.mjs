import assert from "node:assert/strict";
import { test } from "node:test";
import { useDevService } from "../test-support/service.mjs";

const service = useDevService();

function chunkForm(bytes, index) {
  const form = new FormData();
  form.append("file", new Blob([bytes], { type: "audio/webm" }), `chunk-${index}.webm`);
  form.append("chunk_index", String(index));
  return form;
}

test("a forgotten recording session answers 404 to every later step; a new one works", async () => {
  const open = async () => (await service.request("POST", "/api/recordings/start", { json: { mode: "audio" } })).body;
  const send = (session, index) =>
    service.request("POST", `/api/recordings/${session.session_id}/chunk`, {
      headers: { "x-recording-access-token": session.access_token },
      form: chunkForm(new Uint8Array([0x1a, 0x45, 0xdf, 0xa3, index]), index),
    });
  const first = await open();
  assert.equal((await send(first, 0)).status, 200);

  const forgot = await service.request("DELETE", "/__control/recordings");
  assert.deepEqual(forgot.body, { forgotten: 1 });
  const late = await send(first, 1);
  assert.deepEqual([late.status, late.body.detail], [404, "Recording session not found"]);
  const stop = await service.request("POST", `/api/recordings/${first.session_id}/stop`, { headers: { "x-recording-access-token": first.access_token } });
  assert.equal(stop.status, 404);

  const second = await open();
  assert.equal((await send(second, 0)).status, 200);
  const { body } = await service.request("GET", "/__control/events?type=recording_chunk");
  assert.deepEqual(body.events.map((event) => [event.session_id, event.index, event.head]), [
    [first.session_id, 0, "1a45dfa3"],
    [second.session_id, 0, "1a45dfa3"],
  ]);
});
