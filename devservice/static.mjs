// Serves the built page like the real site: the path itself, path + ".html", path + "/index.html",
// and otherwise the folder's index.html. Nothing outside the folder is ever served.
import { createReadStream } from "node:fs";
import { stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".webp": "image/webp",
};

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

function insideRoot(root, requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  if (decoded.includes("\0")) return null;
  const full = resolve(join(root, decoded));
  return full === root || full.startsWith(root + sep) ? full : null;
}

export async function servePage(pageDir, requestPath, req, res) {
  const root = resolve(pageDir);
  const base = insideRoot(root, requestPath);
  const candidates = base ? [base, `${base}.html`, join(base, "index.html")] : [];
  candidates.push(join(root, "index.html"));
  for (const candidate of candidates) {
    if (!(await isFile(candidate))) continue;
    res.statusCode = 200;
    res.setHeader("Content-Type", TYPES[extname(candidate).toLowerCase()] ?? "application/octet-stream");
    res.setHeader("Cache-Control", "no-store");
    if (req.method === "HEAD") return res.end();
    return createReadStream(candidate).pipe(res);
  }
  res.statusCode = 404;
  res.setHeader("Content-Type", "text/plain; charset=utf-8");
  res.end(`No index.html in ${pageDir}`);
}
