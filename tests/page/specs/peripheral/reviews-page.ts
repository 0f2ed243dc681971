// The built page with a reviews section added before its footer, served at the stand-in's root.
import type { Page } from "@playwright/test";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import type { DevService } from "../../devservice-process";
import { pageDist } from "../../paths";

export async function addReviewsSection(page: Page, devservice: DevService): Promise<void> {
  const section = await readFile(join(dirname(fileURLToPath(import.meta.url)), "reviews-section.html"), "utf8");
  const built = await readFile(join(pageDist, "index.html"), "utf8");
  if (!built.includes('<footer class="ts__footer">')) throw new Error("the built page has no footer to put the section before");
  const html = built.replace('<footer class="ts__footer">', () => `${section}<footer class="ts__footer">`);
  await page.route(`${devservice.url}/`, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: html }));
}

export interface SeedReview {
  rating: number;
  text: string;
  author_name: string;
}

/** Writes reviews through the service API as a signed-in user would; the newest is listed first. */
export async function seedReviews(devservice: DevService, token: string, reviews: SeedReview[]): Promise<void> {
  for (const review of reviews) {
    const answer = await fetch(`${devservice.url}/api/reviews`, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: JSON.stringify(review),
    });
    if (!answer.ok) throw new Error(`seeding a review: ${answer.status} ${await answer.text()}`);
  }
}
