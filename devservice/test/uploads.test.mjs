import assert from "node:assert/strict";
import { createHash, randomBytes } from "node:crypto";
import { test } from "node:test";
import { useDevService } from "../test-support/service.mjs";

const service = useDevService();
const CHUNK = 8 * 1024 * 1024;

function chunkForm(bytes, index, name = "talk.mp3.part") {
  const form = new FormData();
  form.append("file", new Blob([bytes], { type: "audio/mpeg" }), name);
  form.append("chunk_index", String(index));
  return form;
}

test("a chunked upload is assembled in order into the exact file", async () => {
  const token = await service.signIn("uploader@example.com");
  const file = randomBytes(2 * CHUNK + 1234);
  const chunks = [file.subarray(0, CHUNK), file.subarray(CHUNK, 2 * CHUNK), file.subarray(2 * CHUNK)];
  const started = await service.request("POST", "/api/file-uploads/start", {
    token,
    json: { source_name: "talk.mp3", mime_type: "audio/mpeg", total_chunks: 3, size_bytes: file.length },
  });
  assert.deepEqual(started.body.total_chunks, 3);
  const chunkPath = `/api/file-uploads/${started.body.upload_id}/chunk`;
  const send = (index, bytes = chunks[index]) => service.request("POST", chunkPath, { token, form: chunkForm(bytes, index) });

  assert.equal((await send(1)).status, 409, "chunk 1 before chunk 0");
  assert.equal((await send(0, chunks[0].subarray(1))).status, 400, "a short middle chunk");
  assert.equal((await send(0)).status, 200);
  assert.equal((await send(0)).status, 200, "the same chunk sent again is accepted once more");
  assert.equal((await send(1)).status, 200);
  const early = await service.request("POST", `/api/file-uploads/${started.body.upload_id}/finalize`, {
    token,
    json: { send_email: false, send_audio: false, background: false },
  });
  assert.deepEqual([early.status, early.body.detail], [400, "Upload incomplete: 2 of 3 chunks received"]);
  assert.equal((await send(2)).status, 200);

  const done = await service.request("POST", `/api/file-uploads/${started.body.upload_id}/finalize`, {
    token,
    json: { send_email: true, send_audio: false, background: false },
  });
  assert.equal(done.status, 200);
  assert.match(done.body.text, /^\[00:00\] Иван: Расшифровка «talk\.mp3», 16778450 байт\./);
  assert.equal(done.body.email_error, "");

  const stored = await fetch(done.body.media_url).then((res) => res.arrayBuffer());
  assert.ok(Buffer.from(stored).equals(file), "the stored media is the uploaded file");
  const { body } = await service.request("GET", "/__control/events");
  const received = body.events.filter((event) => event.type === "file_chunk").map((event) => [event.index, event.bytes]);
  assert.deepEqual(received, [[0, CHUNK], [1, CHUNK], [2, 1234]]);
  const upload = body.events.find((event) => event.type === "file_upload");
  assert.equal(upload.sha256, createHash("sha256").update(file).digest("hex"));
  assert.ok(body.events.some((event) => event.type === "email" && event.to === "uploader@example.com"));

  const history = await service.request("GET", "/api/history", { token });
  assert.deepEqual(history.body.items.map((item) => item.id), [done.body.transcript_id]);
});

test("a session whose declared chunk count does not fit its size is refused", async () => {
  const answer = await service.request("POST", "/api/file-uploads/start", {
    json: { source_name: "a.mp3", mime_type: "", total_chunks: 2, size_bytes: CHUNK },
  });
  assert.deepEqual([answer.status, answer.body.detail], [400, `total_chunks must be 1 for ${CHUNK} bytes`]);
});

test("a session answering more chunks than needed takes the surplus empty and still checks the size", async () => {
  await service.request("POST", "/__control/config", { json: { upload_total_chunks: 4 } });
  try {
    const file = randomBytes(CHUNK + 10);
    const started = await service.request("POST", "/api/file-uploads/start", {
      json: { source_name: "a.mp3", mime_type: "audio/mpeg", total_chunks: 2, size_bytes: file.length },
    });
    assert.equal(started.body.total_chunks, 4);
    const chunkPath = `/api/file-uploads/${started.body.upload_id}/chunk`;
    const send = (index, bytes) => service.request("POST", chunkPath, { form: chunkForm(bytes, index) });
    assert.equal((await send(0, file.subarray(0, CHUNK))).status, 200);
    assert.equal((await send(1, file.subarray(CHUNK))).status, 200);
    assert.equal((await send(2, new Uint8Array(1))).status, 400, "a surplus chunk must be empty");
    assert.equal((await send(2, new Uint8Array(0))).status, 200);
    assert.equal((await send(3, new Uint8Array(0))).status, 200);
    const beyond = await send(4, new Uint8Array(0));
    assert.deepEqual([beyond.status, beyond.body.detail], [400, "chunk_index 4 is beyond the last chunk 3"]);
    const done = await service.request("POST", `/api/file-uploads/${started.body.upload_id}/finalize`, {
      json: { send_email: false, send_audio: false, background: false },
    });
    assert.equal(done.status, 200);
  } finally {
    await service.request("POST", "/__control/config", { json: { upload_total_chunks: null } });
  }
});
