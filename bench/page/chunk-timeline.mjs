// Where the time of one chunked upload goes, by the stand-in's own clock: inside the chunk
// requests (the body arriving, parsed, hashed and stored) and between them (the answer's way back,
// whatever the sender does before the next chunk, and that chunk's way in).

async function control(url, path) {
  const response = await fetch(url + path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return response.json();
}

/** Forgets the last run's requests and events, so the next timeline holds one upload alone. */
export async function resetStandIn(url) {
  const response = await fetch(url + "/__control/reset", { method: "POST" });
  if (!response.ok) throw new Error(`reset: ${response.status}`);
}

/** Seconds summed over the chunks of the one upload since the last reset. */
export async function chunkTimeline(url) {
  const { requests } = await control(url, "/__control/requests?path=/api/file-uploads/");
  const { events } = await control(url, "/__control/events?type=file_chunk");
  const arrived = requests.filter((entry) => entry.path.endsWith("/chunk") && entry.status === 200).map((entry) => Date.parse(entry.at));
  const stored = events.map((event) => Date.parse(event.at));
  if (arrived.length !== stored.length) throw new Error(`${arrived.length} chunk requests answered, ${stored.length} chunks stored`);
  let inside = 0;
  let between = 0;
  for (let index = 0; index < stored.length; index += 1) {
    inside += stored[index] - arrived[index];
    if (index > 0) between += arrived[index] - stored[index - 1];
  }
  return { insideSeconds: inside / 1000, betweenSeconds: between / 1000 };
}
