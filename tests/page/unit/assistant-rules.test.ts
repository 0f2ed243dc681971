import { expect, test } from "@playwright/test";
import { chooseHint, isIssueAlive, ISSUE_LIFE_MS, runtimeIssueHint, type HintSituation } from "../../../page/src/core/assistant-rules";

const text = (key: string) => `<${key}>`;
const calm: HintSituation = { issue: null, deliveryChosen: false, authenticated: false, mode: "record" };

test("an issue counts for five minutes after it was set", () => {
  const issue = { code: "network", ts: 1_000 };
  expect(isIssueAlive(issue, 1_000 + ISSUE_LIFE_MS - 1)).toBe(true);
  expect(isIssueAlive(issue, 1_000 + ISSUE_LIFE_MS)).toBe(false);
});

test("each known issue code has a warning hint with a dismiss action; others have none", () => {
  const codes: Array<[string, string]> = [
    ["link_failed", "hint_link_failed"],
    ["record_permission", "hint_record_permission"],
    ["record_session", "hint_record_session"],
    ["network", "hint_network"],
    ["safari_mic_only", "hint_safari"],
  ];
  for (const [code, prefix] of codes) {
    expect(runtimeIssueHint({ code, ts: 0 }, text), code).toEqual({
      key: `issue_${code}`,
      title: `<${prefix}_title>`,
      body: `<${prefix}_body>`,
      tone: "warning",
      action: "dismiss",
    });
  }
  expect(runtimeIssueHint({ code: "constructor", ts: 0 }, text)).toBeNull();
  expect(runtimeIssueHint({ code: "unknown", ts: 0 }, text)).toBeNull();
});

test("an issue wins; else e-mail delivery while signed out asks to sign in, keyed per mode", () => {
  const issue = { code: "network", ts: 0 };
  expect(chooseHint({ ...calm, issue, deliveryChosen: true }, text)?.key).toBe("issue_network");
  expect(chooseHint({ ...calm, issue: { code: "mystery", ts: 0 }, deliveryChosen: true, mode: "link" }, text)?.key).toBe(
    "delivery_auth_link",
  );
  const delivery = chooseHint({ ...calm, deliveryChosen: true, mode: "file" }, text);
  expect(delivery).toEqual({
    key: "delivery_auth_file",
    title: "<assistant_email_title>",
    body: "<assistant_email_body>",
    tone: "warning",
    action: "login",
  });
  expect(chooseHint({ ...calm, deliveryChosen: true, authenticated: true }, text)).toBeNull();
  expect(chooseHint(calm, text)).toBeNull();
});
