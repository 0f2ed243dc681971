// Types of the build-time policy maker, for the tests that import it.
import type { AnalyticsIds } from "./src/peripheral/analytics-tags.mjs";

export function contentSecurityPolicy(html: string, analytics: AnalyticsIds | undefined): string;
