// Chunks go up one after another, in index order, from a queue that keeps each chunk until the
// service has accepted it: an outage only makes the queue wait, a refusal stops it, and the chunks
// it holds stay on this device either way.
import { updateChunkStatus } from "./chunk-status";
import { pushMeetingDiagnostic } from "./diagnostics";
import { forgetPersistedPiece } from "./draft";
import { apiRecordingUploadChunk } from "./session-api";
import { meetingConnectionLost, meetingLink } from "./phase";
import { currentMeetingEpoch, isMeetingSessionAlive, meetingSessionSignal } from "./session-life";
import { MIN_MEETING_CHUNK_BYTES, meetingChunkFilename } from "./session-rules";
import * as state from "./state";
import { showUploadingLine } from "./uploading-line";
import { judgeUploadFailure, markConnectionRestored, type RetryVerdict } from "./upload-retry";

export type DrainOutcome = "done" | Exclude<RetryVerdict, "retry">;

interface Waiter {
  index: number;
  resolve: () => void;
  reject: (err: unknown) => void;
}

let drainRunning: Promise<DrainOutcome> | null = null;
let waiters: Waiter[] = [];

export function currentMeetingFilename(chunkIndex: number, mimeType: string): string {
  return meetingChunkFilename(state.meetingRecordKind, chunkIndex, mimeType);
}

function syncPendingCount(): void {
  state.setMeetingPendingChunks(state.meetingUploadQueue.length);
}

function settleWaiters(accepted: (index: number) => boolean, err: unknown = null): void {
  const left: Waiter[] = [];
  for (const waiter of waiters) {
    if (accepted(waiter.index)) waiter.resolve();
    else if (err !== null) waiter.reject(err);
    else left.push(waiter);
  }
  waiters = left;
}

/** Sends the queue's chunks in order until it is empty, refused, stalled or forgotten. */
async function drain(epoch: number): Promise<DrainOutcome> {
  let failures = 0;
  for (;;) {
    const chunk = state.meetingUploadQueue[0];
    const sessionId = state.meetingSessionId;
    if (!isMeetingSessionAlive(epoch) || !sessionId) return "forgotten";
    if (!chunk) return "done";
    if (!meetingConnectionLost()) showUploadingLine();
    try {
      await apiRecordingUploadChunk(sessionId, chunk.index, chunk.blob, chunk.filename, meetingSessionSignal());
    } catch (err) {
      failures += 1;
      const verdict = await judgeUploadFailure(err, failures, epoch, { filename: chunk.filename, chunkIndex: chunk.index });
      if (verdict === "retry") continue;
      if (verdict !== "forgotten") settleWaiters(() => false, err);
      return verdict;
    }
    if (!isMeetingSessionAlive(epoch)) return "forgotten";
    failures = 0;
    state.meetingUploadQueue.shift();
    state.setMeetingUploadedChunks(state.meetingUploadedChunks + 1);
    syncPendingCount();
    pushMeetingDiagnostic("info", "chunk_upload_ok", `chunk=${chunk.index}`, { filename: chunk.filename });
    forgetPersistedPiece(chunk.piece);
    markConnectionRestored();
    settleWaiters((index) => index === chunk.index);
    updateChunkStatus();
  }
}

/** The queue's sending as it runs, or a new one; it ends when the queue is empty or cannot go on. */
export function drainMeetingQueue(): Promise<DrainOutcome> {
  if (drainRunning) return drainRunning;
  if (meetingLink === "refused") return Promise.resolve("refused");
  const running = drain(currentMeetingEpoch()).finally(() => {
    if (drainRunning === running) drainRunning = null;
  });
  drainRunning = running;
  return running;
}

/** A reset: the queue of the forgotten session is let go (its data stays in the vault if kept). */
export function clearMeetingQueue(): void {
  drainRunning = null;
  waiters = [];
  state.setMeetingUploadQueue([]);
  syncPendingCount();
}

/** Chunks the service took by another way (as files): they leave the queue and this device. */
export function removeMeetingChunks(taken: state.QueuedChunk[]): void {
  state.setMeetingUploadQueue(state.meetingUploadQueue.filter((chunk) => !taken.includes(chunk)));
  syncPendingCount();
  for (const chunk of taken) forgetPersistedPiece(chunk.piece);
  updateChunkStatus();
}

/** Puts a chunk back into the queue as recovered from this device, under its index. */
export function requeueMeetingChunk(chunk: state.QueuedChunk): void {
  state.meetingUploadQueue.push(chunk);
  syncPendingCount();
}

/**
 * Queues one closed piece of the recording; the promise settles when the service accepts it, or
 * rejects when the queue stops before it (a refusal, retries ended). A piece under the size floor
 * is dropped and takes no index.
 */
export function enqueueMeetingChunkUpload(blob: Blob | null, piece = state.meetingPiece): Promise<void> {
  if (!state.meetingSessionId) return Promise.resolve();
  if (!blob || blob.size < MIN_MEETING_CHUNK_BYTES) {
    pushMeetingDiagnostic("warn", "tiny_chunk_skipped", `size=${blob?.size ?? 0}`);
    forgetPersistedPiece(piece);
    updateChunkStatus();
    return Promise.resolve();
  }
  const index = state.meetingChunkIndex;
  state.setMeetingChunkIndex(index + 1);
  const type = blob.type || state.meetingRecorderMimeType || "";
  const filename = currentMeetingFilename(index, type);
  pushMeetingDiagnostic("info", "chunk_upload_queued", `chunk=${index} size=${blob.size} type=${type || "unknown"}`, { filename });
  state.meetingUploadQueue.push({ index, piece, blob, filename });
  syncPendingCount();
  updateChunkStatus();
  const accepted = new Promise<void>((resolve, reject) => waiters.push({ index, resolve, reject }));
  if (meetingLink === "refused") settleWaiters(() => false, new Error(state.meetingUploadError));
  else void drainMeetingQueue();
  return accepted;
}
