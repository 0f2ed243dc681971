// Background jobs: a background run answers a job id at once; the job completes (or fails, when a
// test asked for it) once the configured delay has passed. Jobs settle lazily, whenever their
// state or the history is read, so nothing runs on timers.
import { deliverResult } from "./delivery.mjs";
import { ApiError } from "./http.mjs";
import { requireUser } from "./auth.mjs";
import { nextId } from "./state.mjs";
import { storeTranscript, transcriptionAnswer } from "./transcripts.mjs";

/** Starts a job for `source` and answers the background transcription answer. */
export function startJob(state, { source, owner, media, sendEmail, sendAudio }) {
  const job = {
    id: nextId(state, "job"),
    owner,
    source,
    media,
    sendEmail,
    sendAudio,
    readyAt: Date.now() + state.config.jobDelayMs,
    failure: state.config.jobFailure,
    status: "processing",
    transcript: null,
  };
  state.jobs.set(job.id, job);
  return { job_id: job.id };
}

export function settleJobs(state) {
  const now = Date.now();
  for (const job of state.jobs.values()) {
    if (job.status !== "processing" || now < job.readyAt) continue;
    if (job.failure !== null) {
      job.status = "failed";
      continue;
    }
    job.transcript = storeTranscript(state, { source: job.source, owner: job.owner, media: job.media });
    job.emailError = deliverResult(state, job.transcript, {
      email: job.owner,
      sendEmail: job.sendEmail,
      sendAudio: job.sendAudio,
    });
    job.status = "completed";
  }
}

function jobStatus({ state, req, params }) {
  const email = requireUser(state, req);
  const job = state.jobs.get(params.id);
  if (!job || (job.owner !== null && job.owner !== email)) throw new ApiError(404, "Job not found");
  settleJobs(state);
  if (job.status === "failed") return { status: 200, body: { status: "failed", error: job.failure } };
  if (job.status === "processing") return { status: 200, body: { status: "processing" } };
  return {
    status: 200,
    body: { status: "completed", ...transcriptionAnswer(state, job.transcript, job.emailError) },
  };
}

export const jobRoutes = [["GET", "/api/jobs/:id", jobStatus]];
