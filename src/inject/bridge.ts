// `window.__nativeBridge.invoke(command, args)`: a promise of the command's JSON result that
// rejects with the command's error text.
import { hostConfig, onPrivateOrigin } from "./host_config";
import { hostTransport } from "./transport";

type Answer = { ok: unknown } | { error: string };

function install(): void {
  if (!onPrivateOrigin()) return;
  const transport = hostTransport();
  if (!transport) return;

  async function invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    const reply = await transport!.call({ key: hostConfig.key, command, args: args ?? null });
    const answer = JSON.parse(reply) as Answer;
    if ("error" in answer) throw answer.error;
    return answer.ok;
  }

  Object.defineProperty(window, "__nativeBridge", {
    value: Object.freeze({ invoke }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
  // Tells the page it runs inside the app, and what the app offers it for recording.
  const media = hostConfig.media ?? { systemSound: "", screenCast: true };
  Object.defineProperty(window, "__QUILLO_DESKTOP__", { value: Object.freeze({ ...media }) });
  if (hostConfig.serviceUrl) {
    Object.defineProperty(window, "__QUILLO_SERVICE_URL__", { value: hostConfig.serviceUrl });
  }
}

install();
