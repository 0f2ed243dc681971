// E-mail delivery is simulated: every message the real service would send becomes an event.
import { recordEvent } from "./state.mjs";
import { mediaUrl } from "./transcripts.mjs";

/** Sends the result when asked; answers the `email_error` text (empty when all went out). */
export function deliverResult(state, transcript, { email, sendEmail, sendAudio }) {
  if (!sendEmail && !sendAudio) return "";
  if (!email) return "E-mail delivery needs a signed-in account";
  recordEvent(state, "email", {
    to: email,
    transcript_id: transcript.id,
    send_email: sendEmail,
    send_audio: sendAudio,
    media_url: sendAudio ? mediaUrl(state, transcript) : "",
  });
  return "";
}
