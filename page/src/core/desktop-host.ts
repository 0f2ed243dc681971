// What the desktop host says about itself in the scripts it injects before the page's own;
// nothing in an ordinary browser. The page tells the app from a browser by this, never by the
// user agent (WebKitGTK's reads as Safari).

export interface DesktopHostFacts {
  /** The label of the input device that carries what the computer plays; empty when none. */
  systemSound: string;
  /** Whether screen capture can work on this system. */
  screenCast: boolean;
}

export function desktopHostFacts(): DesktopHostFacts | null {
  const facts = (window as { __QUILLO_DESKTOP__?: Partial<DesktopHostFacts> }).__QUILLO_DESKTOP__;
  if (!facts || typeof facts !== "object") return null;
  return { systemSound: typeof facts.systemSound === "string" ? facts.systemSound : "", screenCast: facts.screenCast !== false };
}

export const inDesktopApp = (): boolean => desktopHostFacts() !== null;
