// The recording kept on this device (IndexedDB): every slice the recorder delivers, and the
// session it belongs to, until the service has accepted the chunk the slice went into. Writes are
// queued in order and never awaited by the recorder; a store that cannot be opened keeps nothing,
// and the recording then runs as before, held in memory only.
import type { RecordKind } from "./state";

const DB_NAME = "quillo-recording";
const DB_VERSION = 1;
const SESSIONS = "sessions";
const SLICES = "slices";

/** A closed piece whose chunk index is taken and which waits for the service. */
export interface VaultQueuedPiece {
  piece: number;
  index: number;
  type: string;
}

export interface VaultSession {
  id: string;
  accessToken: string;
  kind: RecordKind;
  mimeType: string;
  /** Index the next chunk gets. */
  nextIndex: number;
  uploaded: number;
  /** The service confirmed the stop. */
  ready: boolean;
  queued: VaultQueuedPiece[];
  savedToDisk: boolean;
  updatedAt: number;
}

export interface VaultSlice {
  sessionId: string;
  piece: number;
  seq: number;
  blob: Blob;
}

export interface RecoveredRecording {
  session: VaultSession;
  /** Slices by piece number, in their order. */
  pieces: Map<number, Blob[]>;
}

let opening: Promise<IDBDatabase | null> | null = null;
let writes: Promise<void> = Promise.resolve();
let writeFailureHandler: (err: unknown) => void = () => undefined;
/** Only the first failure of a run of them is told. */
let failing = false;

/** Who hears of a write that failed (the diagnostic log); the recording itself goes on. */
export function onVaultWriteFailure(handler: (err: unknown) => void): void {
  writeFailureHandler = handler;
}

function openDatabase(): Promise<IDBDatabase | null> {
  if (opening) return opening;
  opening = new Promise((resolve) => {
    try {
      const request = indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(SESSIONS)) db.createObjectStore(SESSIONS, { keyPath: "id" });
        if (!db.objectStoreNames.contains(SLICES)) db.createObjectStore(SLICES, { keyPath: ["sessionId", "piece", "seq"] });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
  return opening;
}

function finished(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error ?? new Error("IndexedDB transaction aborted"));
  });
}

/** Every slice of a session, or of one piece, as a key range. */
function sliceRange(sessionId: string, piece?: number): IDBKeyRange {
  if (piece === undefined) return IDBKeyRange.bound([sessionId], [sessionId, []]);
  return IDBKeyRange.bound([sessionId, piece], [sessionId, piece, []]);
}

/** Runs one write after every earlier one; transactions thus commit in the order they were asked. */
function write(stores: string[], body: (tx: IDBTransaction) => void): void {
  writes = writes.then(async () => {
    const db = await openDatabase();
    if (!db) return;
    try {
      const tx = db.transaction(stores, "readwrite");
      body(tx);
      await finished(tx);
      failing = false;
    } catch (err) {
      if (!failing) writeFailureHandler(err);
      failing = true;
    }
  });
}

export function vaultSaveSession(session: VaultSession): void {
  const copy = { ...session, queued: session.queued.map((piece) => ({ ...piece })) };
  write([SESSIONS], (tx) => tx.objectStore(SESSIONS).put(copy));
}

export function vaultAddSlice(slice: VaultSlice): void {
  write([SLICES], (tx) => tx.objectStore(SLICES).put(slice));
}

/** The piece's slices leave together with the record that no longer lists it. */
export function vaultDropPiece(session: VaultSession, piece: number): void {
  const copy = { ...session, queued: session.queued.map((entry) => ({ ...entry })) };
  write([SESSIONS, SLICES], (tx) => {
    tx.objectStore(SLICES).delete(sliceRange(session.id, piece));
    tx.objectStore(SESSIONS).put(copy);
  });
}

export function vaultForgetSession(sessionId: string): void {
  write([SESSIONS, SLICES], (tx) => {
    tx.objectStore(SLICES).delete(sliceRange(sessionId));
    tx.objectStore(SESSIONS).delete(sessionId);
  });
}

/** Resolves once every write asked so far has been committed (or has failed). */
export function vaultSettled(): Promise<void> {
  return writes;
}

function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/** Every unfinished recording on this device, newest first, with its slices. */
export async function vaultLoad(): Promise<RecoveredRecording[]> {
  await writes;
  const db = await openDatabase();
  if (!db) return [];
  try {
    const tx = db.transaction([SESSIONS, SLICES], "readonly");
    const sessions = await requestResult(tx.objectStore(SESSIONS).getAll() as IDBRequest<VaultSession[]>);
    const recovered: RecoveredRecording[] = [];
    for (const session of sessions) {
      const slices = await requestResult(tx.objectStore(SLICES).getAll(sliceRange(session.id)) as IDBRequest<VaultSlice[]>);
      const pieces = new Map<number, Blob[]>();
      for (const slice of slices) pieces.set(slice.piece, [...(pieces.get(slice.piece) ?? []), slice.blob]);
      recovered.push({ session, pieces });
    }
    return recovered.sort((a, b) => b.session.updatedAt - a.session.updatedAt);
  } catch {
    return [];
  }
}
