// Deterministic transcripts: the same source (name and size) always gives the same text, with
// time marks and speaker labels so the page has real layout work to do.
import { createHash } from "node:crypto";
import { nextId } from "./state.mjs";

const SPEAKERS = ["Иван", "Анна", "Марат", "Dana"];
const LINES = [
  "Давайте начнём с главного вопроса встречи.",
  "Я подготовила цифры за прошлую неделю, они в общем документе.",
  "Предлагаю перенести запуск на вторник.",
  "Let's keep the English part short and to the point.",
  "Тогда я отправлю итоги всем участникам сегодня вечером.",
  "Отлично, на этом всё, спасибо!",
];

function seedOf(source) {
  return createHash("sha256").update(`${source.kind}|${source.name}|${source.bytes}`).digest();
}

function timecode(totalSeconds) {
  const minutes = String(Math.floor(totalSeconds / 60)).padStart(2, "0");
  const seconds = String(totalSeconds % 60).padStart(2, "0");
  return `[${minutes}:${seconds}]`;
}

/** { text, summary } for a source `{ kind, name, bytes }`. */
export function transcribeSource(source) {
  const seed = seedOf(source);
  const count = 3 + (seed[0] % 3);
  const entries = [`${timecode(0)} ${SPEAKERS[0]}: Расшифровка «${source.name}», ${source.bytes} байт.`];
  let at = 0;
  for (let i = 1; i < count; i += 1) {
    at += 4 + (seed[i] % 9);
    const speaker = SPEAKERS[seed[i + 8] % SPEAKERS.length];
    entries.push(`${timecode(at)} ${speaker}: ${LINES[seed[i + 16] % LINES.length]}`);
  }
  const summary = [
    `- Источник: ${source.name}`,
    `- Фрагментов речи: ${count}`,
    `- Главное: ${LINES[seed[17] % LINES.length]}`,
  ].join("\n");
  return { text: entries.join("\n"), summary };
}

/**
 * Stores a finished transcription. `summaryDelayMs` > 0 keeps the summary back until that much
 * time has passed (the recording flow answers `summary_pending` meanwhile).
 */
export function storeTranscript(state, { source, owner, media = null, summaryDelayMs = 0 }) {
  const { text, summary } = transcribeSource(source);
  const id = nextId(state, "tr");
  const words = text.replace(/\[[\d:]+\]/g, " ").trim().split(/\s+/).slice(0, 3).join(" ");
  const transcript = {
    id,
    owner,
    title: words || source.name,
    date: new Date().toISOString(),
    text,
    summary,
    summaryReadyAt: Date.now() + summaryDelayMs,
    media,
  };
  state.transcripts.set(id, transcript);
  return transcript;
}

export function mediaUrl(state, transcript) {
  return transcript.media ? `${state.publicUrl}/api/media/${transcript.id}` : "";
}

export function summaryOf(transcript) {
  return Date.now() >= transcript.summaryReadyAt ? transcript.summary : "";
}

/** The stored entry as history answers carry it. */
export function historyView(state, transcript) {
  return {
    id: transcript.id,
    title: transcript.title,
    date: transcript.date,
    text: transcript.text,
    summary: summaryOf(transcript),
    media_url: mediaUrl(state, transcript),
  };
}

/** The transcription answer of uploads, links, finished jobs and recording finalize. */
export function transcriptionAnswer(state, transcript, emailError = "") {
  const summary = summaryOf(transcript);
  return {
    transcript_id: transcript.id,
    text: transcript.text,
    summary,
    summary_pending: summary === "" && transcript.summary !== "",
    media_url: mediaUrl(state, transcript),
    email_error: emailError,
  };
}
