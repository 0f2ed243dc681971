import { expect, test } from "@playwright/test";
import { errorMessageOfBody, normalizeEmail, parseApiErrorResponse, resolveBaseUrl } from "../../../page/src/core/api-rules";

test("the message of a failed answer follows detail, then the whole body, then the status", async () => {
  const cases: Array<[string, number, string]> = [
    ['{"detail":"Invalid code"}', 400, "Invalid code"],
    ['{"detail":{"field":"email"}}', 422, '{"field":"email"}'],
    ['{"detail":["a","b"]}', 422, '["a","b"]'],
    ['{"error":"boom"}', 500, '{"error":"boom"}'],
    ['{"detail":""}', 400, '{"detail":""}'],
    ['{"detail":null,"x":1}', 400, '{"detail":null,"x":1}'],
    ["", 413, "HTTP 413"],
    ["null", 502, "HTTP 502"],
    ["0", 500, "HTTP 500"],
    ['""', 500, "HTTP 500"],
    ["42", 500, "42"],
    ["<html><body>Bad Gateway</body></html>", 502, "<html><body>Bad Gateway</body></html>"],
  ];
  for (const [body, status, expected] of cases) expect(errorMessageOfBody(body, status), body).toBe(expected);
  expect(await parseApiErrorResponse(new Response('{"detail":"Payload Too Large"}', { status: 413 }))).toBe("Payload Too Large");
  expect(await parseApiErrorResponse(new Response(null, { status: 401 }))).toBe("HTTP 401");
});

test("normalizeEmail trims and lower-cases a valid address and refuses the rest", () => {
  const cases: Array<[string | null | undefined, string | null]> = [
    ["  User@Example.COM ", "user@example.com"],
    ["a@b.c", "a@b.c"],
    ["first.last@mail.example.kz", "first.last@mail.example.kz"],
    ["user@example", null],
    ["us er@example.com", null],
    ["user@exa mple.com", null],
    ["a@b@example.com", null],
    ["@example.com", null],
    ["user@.com", null],
    ["user@example.", null],
    ["", null],
    ["   ", null],
    [null, null],
    [undefined, null],
  ];
  for (const [raw, expected] of cases) expect(normalizeEmail(raw), String(raw)).toBe(expected);
});

test("the base URL is the stored override, else the configured URL, else the page origin, used verbatim", () => {
  const origin = "quillo://localhost";
  const cases: Array<[string | null, string, string]> = [
    ["http://127.0.0.1:9/", "https://quillo.kz", "http://127.0.0.1:9/"],
    ["", "https://quillo.kz", "https://quillo.kz"],
    [null, "https://quillo.kz", "https://quillo.kz"],
    [null, "", origin],
  ];
  for (const [stored, configured, expected] of cases) expect(resolveBaseUrl(stored, configured, origin), `${stored}|${configured}`).toBe(expected);
});
