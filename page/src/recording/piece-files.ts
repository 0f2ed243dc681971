// Which kept pieces make a playable file of their own: a piece that opens with a container header
// starts a file; a piece cut from the middle of a recorder instance (at a pause) continues the
// file before it and is sent joined to it.

const EBML_MAGIC = [0x1a, 0x45, 0xdf, 0xa3];
const ASCII = (text: string): number[] => [...text].map((char) => char.charCodeAt(0));

function hasAt(head: Uint8Array, offset: number, bytes: number[]): boolean {
  return head.length >= offset + bytes.length && bytes.every((byte, index) => head[offset + index] === byte);
}

/** True when the first bytes are the start of a WebM/Matroska, MP4 or Ogg file. */
export function opensContainer(head: Uint8Array): boolean {
  return hasAt(head, 0, EBML_MAGIC) || hasAt(head, 4, ASCII("ftyp")) || hasAt(head, 0, ASCII("OggS"));
}

/** How many leading bytes `opensContainer` needs. */
export const CONTAINER_HEAD_BYTES = 8;

export interface PieceFiles<T> {
  /** Each entry: the pieces that, joined in order, are one self-contained file. */
  files: T[][];
  /** Leading pieces whose start the service already had: not playable alone, only kept or saved. */
  headless: T[];
}

/** Groups pieces in their order; `opens[i]` tells whether piece i opens a container. */
export function groupPieceFiles<T>(pieces: T[], opens: boolean[]): PieceFiles<T> {
  const files: T[][] = [];
  const headless: T[] = [];
  pieces.forEach((piece, index) => {
    if (opens[index]) files.push([piece]);
    else if (files.length > 0) files[files.length - 1].push(piece);
    else headless.push(piece);
  });
  return { files, headless };
}
