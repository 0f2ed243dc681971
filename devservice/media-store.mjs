// Stored media (uploaded files, joined recordings) lives in a private temporary folder, written
// chunk by chunk, so the process never holds a whole recording in memory.
import { createHash } from "node:crypto";
import { appendFileSync, createReadStream, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function createMediaStore() {
  const dir = mkdtempSync(join(tmpdir(), "quillo-devservice-"));
  let count = 0;
  process.once("exit", () => rmSync(dir, { recursive: true, force: true }));

  return {
    /** A new, empty media file that grows by `append`. */
    create() {
      count += 1;
      const path = join(dir, `media-${count}.bin`);
      const hash = createHash("sha256");
      appendFileSync(path, Buffer.alloc(0));
      const file = {
        path,
        bytes: 0,
        append(buffer) {
          appendFileSync(path, buffer);
          hash.update(buffer);
          file.bytes += buffer.length;
        },
        /** The content's SHA-256; the file takes no more appends after this. */
        digest() {
          file.sha256 ??= hash.digest("hex");
          return file.sha256;
        },
      };
      return file;
    },
    read(file) {
      return createReadStream(file.path);
    },
    remove(file) {
      rmSync(file.path, { force: true });
    },
    clear() {
      for (const name of readdirSync(dir)) rmSync(join(dir, name), { force: true });
    },
  };
}
