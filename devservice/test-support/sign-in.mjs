// Signs a user in against the stand-in as the page does, reading the code it mails from its control
// endpoint; for tests and benchmarks that need a signed-in page.
const postJson = async (url, json) =>
  (await fetch(url, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(json) })).json();

/** The bearer token of `email`, signed in against the stand-in at `serviceUrl`. */
export async function signIn(serviceUrl, email) {
  const started = await postJson(`${serviceUrl}/api/auth/start`, { email });
  const { code } = await (await fetch(`${serviceUrl}/__control/auth-code?email=${encodeURIComponent(email)}`)).json();
  return (await postJson(`${serviceUrl}/api/auth/verify`, { session_id: started.session_id, code })).token;
}
