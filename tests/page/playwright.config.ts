// Page tests: `unit` imports the page's pure TypeScript directly; `page` drives Debian's Chromium
// against the stand-in service. The page is built beforehand by the caller, never here.
import { defineConfig } from "@playwright/test";
import { join } from "node:path";
import { chromiumPath, repoRoot } from "./paths";

/** Keeps Chromium off the network and away from its own services; recording specs add media flags. */
export const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
];

/** Fake camera, microphone and screen, with the permission and capture prompts answered. */
export const RECORDING_ARGS = ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream", "--auto-accept-this-tab-capture"];

export default defineConfig({
  // The machine has two cores, shared with other builds.
  workers: 2,
  forbidOnly: Boolean(process.env.CI),
  reporter: [["list"]],
  outputDir: join(repoRoot, "build", "page-test-results"),
  // Limits for a loaded two-core machine (load averages of 40 to 60 were seen), where one step of a
  // flow can take twenty times its usual time; a passing test takes no longer for them, since
  // every step waits for its own condition.
  timeout: 90_000,
  expect: { timeout: 30_000 },
  projects: [
    {
      name: "unit",
      testDir: "./unit",
      testMatch: "**/*.test.ts",
    },
    {
      name: "page",
      testDir: "./specs",
      testMatch: "**/*.spec.ts",
      testIgnore: "recording/**",
      use: {
        browserName: "chromium",
        launchOptions: { executablePath: chromiumPath, args: CHROMIUM_ARGS },
        locale: "ru-RU",
        trace: "retain-on-failure",
      },
    },
    {
      name: "recording",
      testDir: "./specs/recording",
      testMatch: "**/*.spec.ts",
      // Recorders run in real time next to the fake clock, on a machine shared with other builds.
      timeout: 150_000,
      use: {
        browserName: "chromium",
        launchOptions: { executablePath: chromiumPath, args: [...CHROMIUM_ARGS, ...RECORDING_ARGS] },
        permissions: ["microphone"],
        locale: "ru-RU",
        trace: "retain-on-failure",
      },
    },
  ],
});
