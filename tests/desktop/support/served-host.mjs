// The host against a stand-in of its own, started once for a test file and ended after it.
import { after, before } from "node:test";
import { startDevService } from "./devservice.mjs";
import { driveHost, newProfile } from "./host.mjs";

/** Its `service` and `host` are set before the file's first test. */
export function useServedHost() {
  const rig = {};
  before(async () => {
    rig.service = await startDevService();
    rig.host = await driveHost(newProfile(), { env: { QUILLO_SERVICE_URL: rig.service.url } });
  });
  after(async () => {
    await rig.host?.close();
    await rig.service?.stop();
  });
  return rig;
}
