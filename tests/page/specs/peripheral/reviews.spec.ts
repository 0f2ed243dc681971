import type { Page } from "@playwright/test";
import { ADMIN_EMAIL, expect, test } from "../../fixtures";
import { chooseLanguage } from "../../language";
import { signInThroughDialog } from "../../sign-in-dialog";
import { pageRequestsSeen } from "../../waits";
import { addReviewsSection, seedReviews } from "./reviews-page";

const cards = (page: Page) => page.locator("#tsReviewsList .ts__review-card");
const litStars = (page: Page) => page.locator("#tsReviewStarsPick [data-star]").evaluateAll((stars) => stars.filter((s) => s.classList.contains("active")).length);
const startedUp = (page: Page) => expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);

test("without the section's markup start-up asks nothing about reviews", async ({ page, openPage, devservice }) => {
  await openPage();
  await startedUp(page);
  await pageRequestsSeen(page, devservice);
  expect(await devservice.requests("/api/reviews")).toEqual([]);
});

test("reviews show as text: markup literally, stars by rating, Anonymous for no name; signed out sees the prompt, no delete", async ({ page, openPage, devservice }) => {
  const writer = await devservice.signIn("writer@quillo.test");
  await seedReviews(devservice, writer.token, [
    { rating: 5, text: "Пять звёзд", author_name: "Анна" },
    { rating: 3, text: '<b>bold</b> & "quotes"', author_name: "" },
  ]);
  await addReviewsSection(page, devservice);
  await openPage();

  await expect(cards(page)).toHaveCount(2);
  await expect(page.locator("#tsReviewsEmpty")).toBeHidden();
  await expect(cards(page).locator(".ts__review-stars")).toHaveText(["★★★☆☆", "★★★★★"]);
  const marked = cards(page).first();
  await expect(marked.locator(".ts__review-text")).toHaveText('<b>bold</b> & "quotes"');
  await expect(marked.locator("b")).toHaveCount(0);
  await expect(marked.locator(".ts__review-author")).toHaveText("Anonymous");
  await expect(cards(page).nth(1).locator(".ts__review-author")).toHaveText("Анна");
  await expect(marked).toHaveAttribute("data-id", /.+/);
  await expect(page.locator(".ts__review-delete")).toHaveCount(0);
  await expect(page.locator("#tsReviewsForm")).toBeHidden();
  await expect(page.locator("#tsReviewsLoginPrompt")).toBeVisible();
  const lists = (await devservice.requests("/api/reviews")).filter((r) => r.method === "GET");
  expect(lists.map((r) => r.authorization)).toEqual([false]);
});

test("an empty list shows the placeholder; a rating out of range ends the drawing and keeps earlier cards", async ({ page, openPage, devservice }) => {
  await addReviewsSection(page, devservice);
  const logged: string[] = [];
  page.on("console", (message) => message.type() === "error" && logged.push(message.text()));
  await devservice.fault({
    method: "GET",
    path: "/api/reviews",
    status: 200,
    body: JSON.stringify({ reviews: [{ id: "a", rating: 4, text: "fine", author_name: "A" }, { id: "b", rating: 7, text: "bad", author_name: "B" }, { id: "c", rating: 2, text: "late", author_name: "C" }] }),
    count: 1,
  });
  await openPage();
  await expect(cards(page)).toHaveCount(1);
  await expect(cards(page).locator(".ts__review-text")).toHaveText("fine");
  expect(logged.some((text) => text.startsWith("loadReviews"))).toBe(true);

  await page.reload();
  await startedUp(page);
  await expect(page.locator("#tsReviewsEmpty")).toBeVisible();
  await expect(cards(page)).toHaveCount(0);
});

test("a signed-in user picks stars, sends a review and keeps the rating; empty text and failures stay in the form", async ({ page, openPage, devservice }) => {
  const user = await devservice.signIn("rev@quillo.test");
  await addReviewsSection(page, devservice);
  await openPage({ token: user.token });
  await expect(page.locator("#tsReviewsForm")).toBeVisible();
  await expect(page.locator("#tsReviewsLoginPrompt")).toBeHidden();
  await expect(page.locator("#tsReviewsEmpty")).toBeVisible();

  await page.locator('[data-star="3"]').click();
  expect(await litStars(page)).toBe(3);
  await page.locator('[data-star="5"]').hover();
  expect(await litStars(page)).toBe(5);
  await page.locator("#tsReviewText").hover();
  expect(await litStars(page)).toBe(3);

  await page.locator("#tsReviewText").fill("   ");
  await page.locator("#tsReviewSubmit").click();
  await expect(page.locator("#tsReviewsStatus")).toHaveText("Напишите отзыв");
  await chooseLanguage(page, "kk");
  await page.locator("#tsReviewSubmit").click();
  await expect(page.locator("#tsReviewsStatus")).toHaveText("Please write a review");
  await page.locator('.ts__langbtn[data-lang="ru"]').click();
  expect((await devservice.requests("/api/reviews")).filter((r) => r.method === "POST")).toEqual([]);

  await devservice.fault({ method: "POST", path: "/api/reviews", status: 500, detail: "down", count: 1 });
  await page.locator("#tsReviewName").fill("  Ерлан ");
  await page.locator("#tsReviewText").fill("  Удобно  ");
  await page.locator("#tsReviewSubmit").click();
  await expect(page.locator("#tsReviewsStatus")).toHaveText("Не удалось отправить отзыв. Попробуйте ещё раз.");
  await expect(page.locator("#tsReviewText")).toHaveValue("  Удобно  ");
  await expect(page.locator("#tsReviewSubmit")).toBeEnabled();

  await page.locator("#tsReviewSubmit").click();
  await expect(page.locator("#tsReviewsStatus")).toHaveText("Отзыв отправлен. Спасибо!");
  await expect(cards(page)).toHaveCount(1);
  await expect(cards(page).locator(".ts__review-stars")).toHaveText("★★★☆☆");
  await expect(cards(page).locator(".ts__review-text")).toHaveText("Удобно");
  await expect(cards(page).locator(".ts__review-author")).toHaveText("Ерлан");
  await expect(page.locator("#tsReviewText")).toHaveValue("");
  await expect(page.locator("#tsReviewName")).toHaveValue("");
  expect(await litStars(page)).toBe(3);
  const posts = (await devservice.requests("/api/reviews")).filter((r) => r.method === "POST");
  expect(posts.map((r) => [r.authorization, r.status])).toEqual([[true, 500], [true, 201]]);
});

test("the form follows the sign-in state of the page load only", async ({ page, openPage, devservice }) => {
  await addReviewsSection(page, devservice);
  await openPage();
  await expect(page.locator("#tsReviewsLoginPrompt")).toBeVisible();
  await signInThroughDialog(page, devservice, "late@quillo.test");
  await expect(page.locator("#tsLogoutBtn")).toBeVisible();
  await expect(page.locator("#tsReviewsLoginPrompt")).toBeVisible();
  await expect(page.locator("#tsReviewsForm")).toBeHidden();
});

test("an administrator deletes a review after confirming; declining keeps it", async ({ page, openPage, devservice }) => {
  const writer = await devservice.signIn("w2@quillo.test");
  await seedReviews(devservice, writer.token, [
    { rating: 4, text: "keep me", author_name: "K" },
    { rating: 1, text: "remove me", author_name: "R" },
  ]);
  const admin = await devservice.signIn(ADMIN_EMAIL);
  await addReviewsSection(page, devservice);
  await openPage({ token: admin.token });
  await expect(cards(page)).toHaveCount(2);
  const doomed = cards(page).filter({ hasText: "remove me" });
  await expect(doomed.locator(".ts__review-delete")).toBeVisible();
  await expect(doomed.locator(".ts__review-delete")).toHaveText("✕ Удалить");

  const questions: string[] = [];
  page.once("dialog", (dialog) => {
    questions.push(dialog.message());
    void dialog.dismiss();
  });
  await doomed.locator(".ts__review-delete").click();
  await pageRequestsSeen(page, devservice);
  expect((await devservice.requests("/api/reviews/")).filter((r) => r.method === "DELETE")).toEqual([]);

  page.once("dialog", (dialog) => {
    questions.push(dialog.message());
    void dialog.accept();
  });
  await doomed.locator(".ts__review-delete").click();
  await expect(cards(page)).toHaveCount(1);
  await expect(cards(page).locator(".ts__review-text")).toHaveText("keep me");
  expect(questions).toEqual(["Удалить этот отзыв?", "Удалить этот отзыв?"]);
  const deletes = (await devservice.requests("/api/reviews/")).filter((r) => r.method === "DELETE");
  expect(deletes.map((r) => [r.authorization, r.status])).toEqual([[true, 200]]);
});
