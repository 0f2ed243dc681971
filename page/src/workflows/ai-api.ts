// The AI processing endpoint: open to everyone, signed in or not.
import { postJson, storedAuthHeader, throwApiError } from "../core/api";

export interface AiAnswer {
  answer?: string;
}

export async function apiAiProcessText(text: string, prompt: string, summary: string): Promise<AiAnswer> {
  const route = "/api/ai/process";
  const response = await postJson(route, { text, prompt, summary }, storedAuthHeader());
  if (!response.ok) return throwApiError(response, { title: "AI process request failed", route });
  return response.json();
}
