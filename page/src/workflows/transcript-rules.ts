// Lays a raw transcript out for reading: one line per time mark, or paragraphs per speaker.

const TIMECODE = /\[\d{2}:\d{2}(?::\d{2})?\]/;
const TIMECODES = /\[\d{2}:\d{2}(?::\d{2})?\]/g;
// A capitalised name and a colon, the same rule for Latin and Cyrillic names.
const SPEAKER_AFTER_SENTENCE = /([.!?…])\s+(?=[A-ZА-ЯЁ][a-zа-яё]+:)/g;
const SPEAKER_LABEL = /(?<![\p{L}\p{Nd}_])([A-ZА-ЯЁ][a-zа-яё]+:)\s*/gu;
const SENTENCE_BREAK = /([.!?…])\s+/g;
const LONG_BLOCK = 260;

function squeezeBreaks(text: string): string {
  return text.replace(/\n{3,}/g, "\n\n").trim();
}

export function formatTranscriptText(text: string | null | undefined): string {
  const source = (text ?? "").replace(/\r\n/g, "\n").trim();
  if (!source) return "";
  if (TIMECODE.test(source)) return squeezeBreaks(source.replace(TIMECODES, "\n$&"));

  const labelled = source.replace(SPEAKER_AFTER_SENTENCE, "$1\n\n").replace(SPEAKER_LABEL, "\n$1 ");
  const blocks = labelled
    .split(/\n{2,}/)
    .map((block) => block.trim())
    .filter((block) => block !== "")
    // Lengths in UTF-16 code units, as the web platform counts them.
    .map((block) => (block.length > LONG_BLOCK ? block.replace(SENTENCE_BREAK, "$1\n") : block));
  return squeezeBreaks(blocks.join("\n\n"));
}
