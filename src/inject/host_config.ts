// Replaced by the host, when it injects the scripts, with this start's call key and the
// service URL given at start (empty when none was).
export interface HostConfig {
  key: string;
  serviceUrl: string;
}
declare const __QUILLO_HOST_CONFIG__: HostConfig;
export const hostConfig: HostConfig = __QUILLO_HOST_CONFIG__;

interface MessageHandler {
  postMessage(message: unknown): Promise<unknown> | undefined;
}

export function messageHandler(name: string): MessageHandler | undefined {
  const handlers = (window as { webkit?: { messageHandlers?: Record<string, MessageHandler> } }).webkit
    ?.messageHandlers;
  return handlers?.[name];
}
