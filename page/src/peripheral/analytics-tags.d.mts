// Types of the build-time tag maker, for the tests that import it.
export interface AnalyticsIds {
  webCounterId?: string;
  siteTagId?: string;
  tagManagerId?: string;
  pixelId?: string;
}

export function analyticsTags(analytics: AnalyticsIds | undefined): { head: string; body: string };

export function analyticsScriptOrigins(analytics: AnalyticsIds | undefined): string[];
