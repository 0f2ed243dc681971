// Types of the build-time bundler of the main script and the recorder, for the tests that use it.
export const RECORDER_PATH: string;

export function bundleWithRecorder(options: {
  pageDir: string;
  settings: unknown;
  /** The main script's entry: a path from `pageDir` starting with "./", or an absolute one. */
  main: string;
}): Promise<{ main: string; recorder: string }>;
