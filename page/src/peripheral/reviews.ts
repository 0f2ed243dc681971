// The reviews section: list, star picker, sending and deleting. The page's own markup has no
// such section, so every entry point returns at once when its elements are missing.
import { cachedMe } from "../core/account";
import { storedAuthHeader } from "../core/api";
import { $, $$, setShown } from "../core/dom";
import { currentLang, tr } from "../core/i18n";

interface Review {
  id?: unknown;
  rating?: unknown;
  text?: unknown;
  author_name?: unknown;
}

/** The rating the next review is sent with; kept after sending. */
let reviewRating = 5;

export function escapeHtml(str: unknown): string {
  if (str === null || str === undefined || str === "") return "";
  return String(str).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

function starsLine(rating: unknown): string {
  const filled = Number(rating);
  if (!Number.isInteger(filled) || filled < 0 || filled > 5) throw new Error(`rating out of range: ${String(rating)}`);
  return "★".repeat(filled) + "☆".repeat(5 - filled);
}

function part(tag: string, className: string, html: string): HTMLElement {
  const element = document.createElement(tag);
  element.className = className;
  element.innerHTML = html;
  return element;
}

function reviewCard(review: Review, isAdmin: boolean): HTMLElement {
  const card = document.createElement("div");
  card.className = "ts__review-card";
  card.dataset.id = String(review.id ?? "");
  card.append(
    part("div", "ts__review-stars", starsLine(review.rating)),
    // Escaped, so a review's markup shows as the characters the user typed.
    part("p", "ts__review-text", escapeHtml(review.text)),
    part("div", "ts__review-author", escapeHtml(review.author_name) || "Anonymous"),
  );
  if (isAdmin) {
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "ts__review-delete";
    remove.textContent = "✕ Удалить";
    remove.style.display = "inline-block";
    remove.addEventListener("click", () => void deleteReview(card.dataset.id ?? ""));
    card.append(remove);
  }
  return card;
}

export async function loadReviews(): Promise<void> {
  const list = $("#tsReviewsList");
  if (!list) return;
  try {
    const answer = (await (await fetch("/api/reviews")).json()) as { reviews?: unknown } | null;
    for (const card of list.querySelectorAll(".ts__review-card")) card.remove();
    const reviews = Array.isArray(answer?.reviews) ? (answer.reviews as Review[]) : [];
    setShown($("#tsReviewsEmpty"), reviews.length === 0);
    const isAdmin = cachedMe.authenticated && cachedMe.is_admin === true;
    for (const review of reviews) list.append(reviewCard(review, isAdmin));
  } catch (err) {
    console.error("loadReviews", err);
  }
}

export async function deleteReview(id: string): Promise<void> {
  if (!window.confirm("Удалить этот отзыв?")) return;
  try {
    const response = await fetch(`/api/reviews/${encodeURIComponent(id)}`, { method: "DELETE", headers: storedAuthHeader() });
    if (response.ok) await loadReviews();
  } catch (err) {
    console.error("deleteReview", err);
  }
}

function lightStars(upTo: number): void {
  for (const star of $$("#tsReviewStarsPick [data-star]")) star.classList.toggle("active", Number(star.dataset.star) <= upTo);
}

function setReviewStatus(text: string): void {
  const status = $("#tsReviewsStatus");
  if (status) status.textContent = text;
}

async function sendReview(button: HTMLButtonElement): Promise<void> {
  const textArea = $<HTMLTextAreaElement>("#tsReviewText");
  const nameInput = $<HTMLInputElement>("#tsReviewName");
  const text = (textArea?.value ?? "").trim();
  const name = (nameInput?.value ?? "").trim();
  if (!text) {
    setReviewStatus((currentLang || "ru") === "ru" ? "Напишите отзыв" : "Please write a review");
    return;
  }
  button.disabled = true;
  try {
    const response = await fetch("/api/reviews", {
      method: "POST",
      headers: { ...storedAuthHeader(), "Content-Type": "application/json" },
      body: JSON.stringify({ author_name: name, text, rating: reviewRating }),
    });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    await response.json();
    if (textArea) textArea.value = "";
    if (nameInput) nameInput.value = "";
    await loadReviews();
    setReviewStatus(tr("reviews_sent"));
  } catch {
    setReviewStatus(tr("reviews_error"));
  } finally {
    button.disabled = false;
  }
}

/** Decided once at start-up: a later sign-in shows the form only after the next load. */
export function initReviewsSection(): void {
  const form = $("#tsReviewsForm");
  if (!form) return;
  setShown(form, cachedMe.authenticated);
  setShown($("#tsReviewsLoginPrompt"), !cachedMe.authenticated);
  for (const star of $$("#tsReviewStarsPick [data-star]")) {
    const value = Number(star.dataset.star);
    star.addEventListener("click", () => {
      reviewRating = value;
      lightStars(reviewRating);
    });
    star.addEventListener("mouseenter", () => lightStars(value));
    star.addEventListener("mouseleave", () => lightStars(reviewRating));
  }
  const submit = $<HTMLButtonElement>("#tsReviewSubmit");
  submit?.addEventListener("click", () => void sendReview(submit));
}
