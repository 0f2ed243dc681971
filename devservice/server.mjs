#!/usr/bin/env node
// Command-line entry of the stand-in service. Prints one JSON line when it listens.
import { parseArgs } from "node:util";
import { createDevService } from "./app.mjs";

const usage = `usage: node devservice/server.mjs [--port N] [--host 127.0.0.1] [--page DIR] [--admin EMAIL]...
                                  [--job-delay-ms N] [--summary-delay-ms N]`;

function wholeNumber(text, name) {
  if (!/^\d+$/.test(text)) {
    console.error(`${name} must be a whole number\n${usage}`);
    process.exit(2);
  }
  return Number(text);
}

let args;
try {
  ({ values: args } = parseArgs({
    options: {
      port: { type: "string", default: "0" },
      host: { type: "string", default: "127.0.0.1" },
      page: { type: "string" },
      admin: { type: "string", multiple: true, default: [] },
      "job-delay-ms": { type: "string", default: "3000" },
      "summary-delay-ms": { type: "string", default: "6000" },
      help: { type: "boolean", default: false },
    },
  }));
} catch (error) {
  console.error(`${error.message}\n${usage}`);
  process.exit(2);
}
if (args.help) {
  console.log(usage);
  process.exit(0);
}

const service = createDevService({
  port: wholeNumber(args.port, "--port"),
  host: args.host,
  pageDir: args.page ?? null,
  admins: args.admin.map((email) => email.trim().toLowerCase()),
  jobDelayMs: wholeNumber(args["job-delay-ms"], "--job-delay-ms"),
  summaryDelayMs: wholeNumber(args["summary-delay-ms"], "--summary-delay-ms"),
});

try {
  const url = await service.listen();
  process.stdout.write(`${JSON.stringify({ event: "listening", url })}\n`);
} catch (error) {
  console.error(`devservice: cannot listen: ${error.message}`);
  process.exit(1);
}

for (const signal of ["SIGINT", "SIGTERM"]) {
  process.once(signal, () => service.close().then(() => process.exit(0)));
}
