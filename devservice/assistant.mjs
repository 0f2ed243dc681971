// Translation and AI processing. Both are deterministic and visibly marked as the stand-in's own
// output, so a test can tell exactly what the page sent.
import { requireUser } from "./auth.mjs";
import { ApiError, MiB, readJson, requireText } from "./http.mjs";

export const TARGET_LANGUAGES = ["en", "ru", "kk", "uz", "tr", "de", "es", "fr", "pt", "uk", "ar", "zh"];

async function translate({ state, req }) {
  requireUser(state, req);
  const body = await readJson(req, 2 * MiB);
  const text = requireText(body, "text", { maxLength: 1_000_000 });
  const language = requireText(body, "target_language", { maxLength: 10 }).trim().toLowerCase();
  if (!TARGET_LANGUAGES.includes(language)) throw new ApiError(400, `Unsupported target language: ${language}`);
  return { status: 200, body: { translated_text: `[${language}] ${text}`, target_language: language } };
}

async function process({ req }) {
  const body = await readJson(req, 2 * MiB);
  const text = requireText(body, "text", { maxLength: 1_000_000 });
  const prompt = requireText(body, "prompt", { maxLength: 10_000 }).trim();
  const summary = requireText(body, "summary", { maxLength: 1_000_000, allowEmpty: true });
  const opening = text.trim().split(/\s+/).slice(0, 8).join(" ");
  const answer = [`AI: «${prompt}»`, `Текст начинается так: ${opening}`, summary.trim() ? "Саммари учтено." : "Саммари нет."].join("\n");
  return { status: 200, body: { answer } };
}

export const assistantRoutes = [
  ["POST", "/api/translate", translate],
  ["POST", "/api/ai/process", process],
];
