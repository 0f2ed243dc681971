// State of a meeting recording and of its upload session, at rest until a recording starts.

export type RecordKind = "audio" | "video";
type TimerHandle = ReturnType<typeof setInterval>;

export interface MeetingDiagnosticEntry {
  at: string;
  level: "info" | "warn" | "error";
  code: string;
  detail: string;
  sessionId: string | null;
  mode: string | null;
  extra: Record<string, unknown> | null;
}

// The recorder.
export let meetingRecorder: MediaRecorder | null = null;
export let meetingStream: MediaStream | null = null;
export let meetingSourceStreams: MediaStream[] = [];
export let meetingAudioContext: AudioContext | null = null;
export let meetingChunks: Blob[] = [];
export let meetingRecorderMimeType = "";
export let meetingRecordKind: RecordKind = "audio";
export let meetingStartedAt: number | null = null;
export let meetingChunkTimesliceMs = 0;
export let meetingTimerId: TimerHandle | null = null;
export let meetingChunkTimerId: TimerHandle | null = null;
export let meetingStarting = false;
export let meetingRotating = false;
export let meetingStopping = false;
export let meetingPaused = false;
export let meetingStopPromise: Promise<void> | null = null;
export let meetingEmptyChunkCount = 0;

// The upload session on the service.
export let meetingSessionId: string | null = null;
export let meetingSessionAccessToken = "";
export let meetingReadyForFinalize = false;
export let meetingChunkIndex = 0;
export let meetingUploadChain: Promise<void> = Promise.resolve();
export let meetingUploadError = "";
export let meetingUploadedChunks = 0;
export let meetingPendingChunks = 0;
export let meetingFinalizing = false;
export let meetingDiagnostics: MeetingDiagnosticEntry[] = [];
