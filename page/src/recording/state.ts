// The data of a meeting recording and of its upload session. Other modules read the variables and
// change them only through the setters below; where the recording stands is its phase (phase.ts).

export type RecordKind = "audio" | "video";
export type TimerHandle = ReturnType<typeof setInterval>;

export interface QueuedChunk {
  index: number;
  /** The piece of this session whose slices the blob joins. */
  piece: number;
  blob: Blob;
  filename: string;
}

/** What the recording code uses of a recorder: a MediaRecorder, or one with its face. */
export type MeetingRecorder = Pick<
  MediaRecorder,
  "state" | "mimeType" | "start" | "stop" | "pause" | "resume" | "requestData" | "addEventListener" | "removeEventListener"
>;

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
export let meetingRecorder: MeetingRecorder | null = null;
export let meetingStream: MediaStream | null = null;
export let meetingSourceStreams: MediaStream[] = [];
export let meetingAudioContext: AudioContext | null = null;
/** The slices of the open piece: what the recorder delivered since the last cut. */
export let meetingPieceSlices: Blob[] = [];
/** Number of the open piece within this session (every cut opens the next one). */
export let meetingPiece = 0;
export let meetingRecorderMimeType = "";
export let meetingRecordKind: RecordKind = "audio";
export let meetingStartedAt: number | null = null;
export let meetingChunkTimesliceMs = 0;
export let meetingTimerId: TimerHandle | null = null;
export let meetingChunkTimerId: TimerHandle | null = null;
export let meetingStopPromise: Promise<void> | null = null;
export let meetingEmptyChunkCount = 0;

// The upload session on the service.
export let meetingSessionId: string | null = null;
export let meetingSessionAccessToken = "";
export let meetingChunkIndex = 0;
export let meetingUploadError = "";
export let meetingUploadedChunks = 0;
export let meetingPendingChunks = 0;
/** The service refused the stored sign-in token for this session; its access token is used instead. */
export let meetingBearerRefused = false;
/** The user has saved what this device holds of the recording to disk. */
export let meetingSavedToDisk = false;
/** Closed pieces waiting for the service, in index order; each leaves only once accepted. */
export let meetingUploadQueue: QueuedChunk[] = [];
export let meetingDiagnostics: MeetingDiagnosticEntry[] = [];

// Setters: ES modules export bindings read-only, so every change goes through here.
export const setMeetingRecorder = (value: MeetingRecorder | null): void => void (meetingRecorder = value);
export const setMeetingStream = (value: MediaStream | null): void => void (meetingStream = value);
export const setMeetingSourceStreams = (value: MediaStream[]): void => void (meetingSourceStreams = value);
export const setMeetingAudioContext = (value: AudioContext | null): void => void (meetingAudioContext = value);
export const setMeetingPieceSlices = (value: Blob[]): void => void (meetingPieceSlices = value);
export const setMeetingPiece = (value: number): void => void (meetingPiece = value);
export const setMeetingRecorderMimeType = (value: string): void => void (meetingRecorderMimeType = value);
export const setMeetingRecordKind = (value: RecordKind): void => void (meetingRecordKind = value);
export const setMeetingStartedAt = (value: number | null): void => void (meetingStartedAt = value);
export const setMeetingChunkTimesliceMs = (value: number): void => void (meetingChunkTimesliceMs = value);
export const setMeetingTimerId = (value: TimerHandle | null): void => void (meetingTimerId = value);
export const setMeetingChunkTimerId = (value: TimerHandle | null): void => void (meetingChunkTimerId = value);
export const setMeetingStopPromise = (value: Promise<void> | null): void => void (meetingStopPromise = value);
export const setMeetingEmptyChunkCount = (value: number): void => void (meetingEmptyChunkCount = value);
export const setMeetingSessionId = (value: string | null): void => void (meetingSessionId = value);
export const setMeetingSessionAccessToken = (value: string): void => void (meetingSessionAccessToken = value);
export const setMeetingChunkIndex = (value: number): void => void (meetingChunkIndex = value);
export const replaceMeetingUploadError = (value: string): void => void (meetingUploadError = value);
export const setMeetingUploadedChunks = (value: number): void => void (meetingUploadedChunks = value);
export const setMeetingPendingChunks = (value: number): void => void (meetingPendingChunks = value);
export const setMeetingBearerRefused = (value: boolean): void => void (meetingBearerRefused = value);
export const setMeetingSavedToDisk = (value: boolean): void => void (meetingSavedToDisk = value);
export const setMeetingUploadQueue = (value: QueuedChunk[]): void => void (meetingUploadQueue = value);
export const setMeetingDiagnostics = (value: MeetingDiagnosticEntry[]): void => void (meetingDiagnostics = value);
