// A default handler for web, mail and telephone addresses, registered the way a desktop registers
// one (a .desktop file and mimeapps.list), that writes each address it is given to a file.
import { chmodSync, mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";

export function installUrlRecorder(profile) {
  const log = join(profile.XDG_DATA_HOME, "..", "opened-urls.txt");
  const apps = join(profile.XDG_DATA_HOME, "applications");
  const config = join(profile.XDG_DATA_HOME, "..", "config");
  mkdirSync(apps, { recursive: true });
  mkdirSync(config, { recursive: true });
  const script = join(apps, "record-url.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const schemes = ["http", "https", "mailto", "tel"].map((s) => `x-scheme-handler/${s}`);
  writeFileSync(
    join(apps, "record-url.desktop"),
    `[Desktop Entry]\nType=Application\nName=Record URL\nExec=${script} %u\nMimeType=${schemes.join(";")};\n`,
  );
  writeFileSync(
    join(config, "mimeapps.list"),
    `[Default Applications]\n${schemes.map((s) => `${s}=record-url.desktop`).join("\n")}\n`,
  );
  return {
    env: { XDG_CONFIG_HOME: config },
    opened: () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []),
  };
}
