import { expect, test } from "@playwright/test";
import { buildErrorReport, rejectionDescription, uncaughtErrorDescription } from "../../../page/src/core/error-report";

const PAGE = "http://127.0.0.1:1/index.html";

test("a report fills every field from its defaults when the description is empty", () => {
  expect(buildErrorReport({}, PAGE, "")).toEqual({
    title: "Frontend error",
    message: "Unknown frontend error",
    route: "",
    page_url: PAGE,
    status_code: null,
    user_email: "",
    detail: "",
    context: {},
  });
});

test("a report keeps the caller's values; the status must be a finite number and the address falls back", () => {
  const report = buildErrorReport(
    { title: "Auth verify failed", message: 404, route: "/api/auth/verify", statusCode: 400, detail: "stack", context: { a: 1 } },
    PAGE,
    "me@example.com",
  );
  expect(report).toMatchObject({ title: "Auth verify failed", message: "404", status_code: 400, user_email: "me@example.com", context: { a: 1 } });
  expect(buildErrorReport({ statusCode: Number.NaN }, PAGE, "").status_code).toBeNull();
  expect(buildErrorReport({ statusCode: Number.POSITIVE_INFINITY }, PAGE, "").status_code).toBeNull();
  expect(buildErrorReport({ userEmail: "typed@example.com" }, PAGE, "me@example.com").user_email).toBe("typed@example.com");
});

test("uncaught errors and rejections describe themselves by message, stack and place", () => {
  const error = new Error("boom");
  expect(uncaughtErrorDescription({ error, message: "Uncaught Error: boom", filename: "a.js", lineno: 3, colno: 7 }, "/")).toEqual({
    title: "Unhandled frontend error",
    message: "boom",
    detail: error.stack,
    route: "/",
    context: { filename: "a.js", lineno: 3, colno: 7 },
  });
  expect(uncaughtErrorDescription({ message: "Script error." }, "/x").message).toBe("Script error.");
  expect(uncaughtErrorDescription({}, "/x")).toMatchObject({ message: "Unhandled window error", detail: "", context: { filename: "", lineno: null, colno: null } });

  expect(rejectionDescription("plain text", "/")).toEqual({ title: "Unhandled promise rejection", message: "plain text", detail: "", route: "/" });
  expect(rejectionDescription(new TypeError("bad"), "/").message).toBe("bad");
  expect(rejectionDescription(undefined, "/").message).toBe("Unhandled promise rejection");
});

test("a place of 0 is a real place; a message that is not a text is read out, never as [object Object]", () => {
  expect(uncaughtErrorDescription({ message: "x", filename: "a.js", lineno: 0, colno: 0 }, "/").context).toEqual({ filename: "a.js", lineno: 0, colno: 0 });
  const rejections: Array<[unknown, string]> = [
    [{ message: 5 }, "5"],
    [{ message: { code: "E_LOST", retry: false } }, '{"code":"E_LOST","retry":false}'],
    [{ code: 42 }, '{"code":42}'],
    [[1, "two"], "1,two"],
    [Object.assign(new Error(""), { name: "AbortError" }), "AbortError"],
  ];
  for (const [reason, message] of rejections) expect(rejectionDescription(reason, "/").message, JSON.stringify(reason)).toBe(message);
  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  expect(rejectionDescription({ message: cyclic }, "/").message).toBe("[object Object]");
  expect(uncaughtErrorDescription({ error: { message: { reason: "gone" } }, message: "Uncaught" }, "/").message).toBe('{"reason":"gone"}');
});
