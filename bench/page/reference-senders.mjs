// The two references the page's chunked upload is measured against: the same requests sent by
// Node's own fetch, and by a bare page in the same Chromium (a fetch loop and nothing else), so
// that what Chromium's upload path costs shows apart from what the page adds to it.
import { openAsBlob } from "node:fs";

/**
 * Times a page's chunked session from its start request to the finalize answer, by the requests
 * Playwright sees, for the product page and the bare page alike.
 */
export function timeBrowserSession(page) {
  let started = 0;
  page.on("request", (request) => {
    if (request.url().endsWith("/api/file-uploads/start")) started = performance.now();
  });
  return page
    .waitForResponse((response) => response.url().endsWith("/finalize"), { timeout: 600_000 })
    .then((response) => ({ seconds: (performance.now() - started) / 1000, status: response.status() }));
}

async function postJson(url, body) {
  const response = await fetch(url, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) });
  if (!response.ok) throw new Error(`${url}: ${response.status} ${await response.text()}`);
  return response.json();
}

/** The same requests as the page's session, from Node's own fetch, one chunk after another. */
export async function uploadPlain(url, path, { name, type, chunkBytes }) {
  const file = await openAsBlob(path, { type });
  const total = Math.ceil(file.size / chunkBytes);
  const started = performance.now();
  const session = await postJson(`${url}/api/file-uploads/start`, { source_name: name, mime_type: type, total_chunks: total, size_bytes: file.size });
  for (let index = 0; index < total; index += 1) {
    const form = new FormData();
    form.append("file", file.slice(index * chunkBytes, Math.min(file.size, (index + 1) * chunkBytes), type), `${name}.part`);
    form.append("chunk_index", String(index));
    const response = await fetch(`${url}/api/file-uploads/${session.upload_id}/chunk`, { method: "POST", body: form });
    if (!response.ok) throw new Error(`chunk ${index}: ${response.status} ${await response.text()}`);
    await response.arrayBuffer();
  }
  await postJson(`${url}/api/file-uploads/${session.upload_id}/finalize`, { send_email: false, send_audio: false, background: false });
  return { seconds: (performance.now() - started) / 1000 };
}

// Runs inside the bare page: the page's requests in the page's order, with nothing around them.
async function bareSession({ name, type, chunkBytes }) {
  const file = document.querySelector("input").files[0];
  const post = (path, body) => fetch(path, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
  const total = Math.ceil(file.size / chunkBytes);
  const start = await post("/api/file-uploads/start", { source_name: name, mime_type: type, total_chunks: total, size_bytes: file.size });
  const { upload_id: id } = await start.json();
  for (let index = 0; index < total; index += 1) {
    const form = new FormData();
    form.append("file", file.slice(index * chunkBytes, Math.min(file.size, (index + 1) * chunkBytes), type), `${name}.part`);
    form.append("chunk_index", String(index));
    const response = await fetch(`/api/file-uploads/${id}/chunk`, { method: "POST", body: form });
    if (!response.ok) throw new Error(`chunk ${index}: ${response.status}`);
  }
  const done = await post(`/api/file-uploads/${id}/finalize`, { send_email: false, send_audio: false, background: false });
  if (!done.ok) throw new Error(`finalize: ${done.status}`);
}

/**
 * The same requests from a document of the stand-in's own origin holding one file input and no
 * script of the app, in a fresh tab of the same browser.
 */
export async function uploadThroughBarePage(browser, url, path, chunking) {
  const page = await browser.newPage();
  try {
    // Any answer of the stand-in gives the document its origin; the markup then replaces it.
    await page.goto(url + "/api/health");
    await page.setContent('<input type="file">');
    await page.setInputFiles("input", path);
    const timed = timeBrowserSession(page);
    await page.evaluate(bareSession, chunking);
    const { seconds, status } = await timed;
    if (status !== 200) throw new Error(`the bare page's finalize answered ${status}`);
    return { seconds };
  } finally {
    await page.close();
  }
}
