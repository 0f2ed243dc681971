// The page's main script plus the chunk queue, so a spec can queue pieces of exact sizes that a
// real recorder cannot be made to produce on demand.
import { attachHandlers, init } from "../../../../page/src/app/init";
import { enqueueMeetingChunkUpload } from "../../../../page/src/recording/chunk-queue";
import { setRecordingSessionAccess } from "../../../../page/src/recording/session";

const recordingProbe = {
  openSession: setRecordingSessionAccess,
  /** Queues a piece of `size` bytes and answers whether its upload succeeded. */
  enqueue: (size: number) =>
    enqueueMeetingChunkUpload(new Blob([new Uint8Array(size)], { type: "audio/webm" })).then(
      () => true,
      () => false,
    ),
};

export type RecordingProbe = typeof recordingProbe;

Object.assign(window, { recordingProbe });
attachHandlers();
void init();
