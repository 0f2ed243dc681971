// Reviews: everyone reads, signed-in users write, administrators delete.
import { requireUser } from "./auth.mjs";
import { ApiError, readJson, requireText } from "./http.mjs";
import { isAdmin, nextId } from "./state.mjs";

/** A review as the list shows it; who wrote it stays with the service. */
function shown({ owner: _owner, ...review }) {
  return review;
}

function list({ state }) {
  return { status: 200, body: { reviews: state.reviews.map(shown) } };
}

async function create({ state, req }) {
  const email = requireUser(state, req);
  const body = await readJson(req);
  const text = requireText(body, "text", { maxLength: 2000 }).trim();
  const authorName = requireText(body, "author_name", { maxLength: 100, allowEmpty: true }).trim();
  const rating = body.rating;
  if (!Number.isInteger(rating) || rating < 1 || rating > 5) throw new ApiError(400, "rating must be a whole number from 1 to 5");
  const review = { id: nextId(state, "rev"), rating, text, author_name: authorName, owner: email };
  state.reviews.unshift(review);
  return { status: 201, body: shown(review) };
}

function remove({ state, req, params }) {
  const email = requireUser(state, req);
  if (!isAdmin(state, email)) throw new ApiError(403, "Only administrators can delete reviews");
  const index = state.reviews.findIndex((review) => review.id === params.id);
  if (index < 0) throw new ApiError(404, "Review not found");
  state.reviews.splice(index, 1);
  return { status: 200, body: { ok: true } };
}

export const reviewRoutes = [
  ["GET", "/api/reviews", list],
  ["POST", "/api/reviews", create],
  ["DELETE", "/api/reviews/:id", remove],
];
