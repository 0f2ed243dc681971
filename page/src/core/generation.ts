// Turns of an asynchronous flow: whoever starts a flow takes a stamp, and an answer whose stamp is
// no longer current belongs to an owner that is gone and writes nothing.

export interface Stamp {
  isCurrent(): boolean;
}

export interface Generation {
  /** Begins a new turn: every stamp handed out before goes stale. */
  next(): Stamp;
  /** The stamp of the turn in force, without beginning a new one. */
  current(): Stamp;
}

export function createGeneration(): Generation {
  let turn = 0;
  const stampOf = (mine: number): Stamp => ({ isCurrent: () => mine === turn });
  return {
    next: () => stampOf(++turn),
    current: () => stampOf(turn),
  };
}

/** Current while every one of the stamps is. */
export function allCurrent(...stamps: Stamp[]): Stamp {
  return { isCurrent: () => stamps.every((stamp) => stamp.isCurrent()) };
}
