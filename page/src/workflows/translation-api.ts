// The translation endpoint: only for a signed-in user.
import { postJson, requiredAuthHeader, throwApiError } from "../core/api";

export interface TranslationAnswer {
  translated_text?: string;
  target_language?: string;
}

/** Fails with "Auth required" before any request when no token is stored. */
export async function apiTranslateText(text: string, targetLanguage: string): Promise<TranslationAnswer> {
  const headers = requiredAuthHeader();
  const route = "/api/translate";
  const response = await postJson(route, { text, target_language: targetLanguage }, headers);
  if (!response.ok) return throwApiError(response, { title: "Translate request failed", route });
  return response.json();
}
