// How the injected scripts reach the host, chosen by what the web view offers: WebKit script
// message handlers (WebKitGTK), whose promise carries the reply, or WebView2 web messages, where a
// call id pairs each reply with its call.
export interface Transport {
  // Resolves with the host's answer, JSON text.
  call(message: Record<string, unknown>): Promise<string>;
  // Nothing comes back.
  openLink(message: Record<string, unknown>): void;
}

interface WebKitHandler {
  postMessage(message: unknown): Promise<unknown> | undefined;
}

interface WebView2 {
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: { data: unknown }) => void): void;
}

function webkitTransport(): Transport | undefined {
  const handlers = (window as { webkit?: { messageHandlers?: Record<string, WebKitHandler> } }).webkit
    ?.messageHandlers;
  const calls = handlers?.["quillo"];
  const links = handlers?.["quilloLink"];
  if (!calls || !links) return undefined;
  return {
    call: async (message) => String(await calls.postMessage(message)),
    openLink: (message) => void links.postMessage(message),
  };
}

function webview2Transport(webview: WebView2): Transport {
  const waiting = new Map<number, (answer: string) => void>();
  // A reply meant for the document before a reload must not settle a call of this one.
  let lastId = Math.floor(Math.random() * 2 ** 30);
  let listening = false;

  function listen(): void {
    if (listening) return;
    listening = true;
    webview.addEventListener("message", (event) => {
      const reply = event.data as { reply?: unknown; answer?: unknown } | null;
      if (typeof reply?.reply !== "number" || typeof reply.answer !== "string") return;
      const settle = waiting.get(reply.reply);
      waiting.delete(reply.reply);
      settle?.(reply.answer);
    });
  }

  return {
    call(message) {
      listen();
      const id = ++lastId;
      return new Promise<string>((resolve) => {
        waiting.set(id, resolve);
        webview.postMessage({ ...message, channel: "quillo", id });
      });
    },
    openLink: (message) => webview.postMessage({ ...message, channel: "quilloLink" }),
  };
}

export function hostTransport(): Transport | undefined {
  const webview = (window as { chrome?: { webview?: WebView2 } }).chrome?.webview;
  return webkitTransport() ?? (webview ? webview2Transport(webview) : undefined);
}
