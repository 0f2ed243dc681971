import { expect, test } from "@playwright/test";
import { meetingPhase, meetingStep, resetMeetingPhase } from "../../../page/src/recording/phase";
import { nextMeetingPhase, nextUploadLink, type MeetingPhase, type MeetingStep } from "../../../page/src/recording/phase-rules";
import { currentMeetingEpoch, forgetMeetingSessionSteps } from "../../../page/src/recording/session-life";

const PHASES: MeetingPhase[] = ["idle", "starting", "recording", "paused", "rotating", "stopping", "closing", "ready", "finalizing"];
const STEPS: MeetingStep[] = [
  "start",
  "abandonStart",
  "record",
  "pause",
  "resume",
  "rotate",
  "stop",
  "close",
  "closed",
  "closeFailed",
  "recovered",
  "finalize",
  "finalizeFailed",
];

function walk(from: MeetingPhase, steps: MeetingStep[]): Array<MeetingPhase | null> {
  const seen: Array<MeetingPhase | null> = [];
  let phase: MeetingPhase | null = from;
  for (const step of steps) {
    phase = phase === null ? null : nextMeetingPhase(phase, step);
    seen.push(phase);
  }
  return seen;
}

test("a recording's lives pass step by step", () => {
  const cases: Array<[MeetingPhase, MeetingStep[], Array<MeetingPhase | null>]> = [
    [
      "idle",
      ["start", "record", "rotate", "record", "pause", "resume", "stop", "close", "closed", "finalize", "finalizeFailed", "finalize"],
      ["starting", "recording", "rotating", "recording", "paused", "recording", "stopping", "stopping", "ready", "finalizing", "ready", "finalizing"],
    ],
    // Stop while paused, and during a rotation; a close that fails leaves the session for the submit.
    ["paused", ["stop", "close", "closeFailed", "close", "closed"], ["stopping", "stopping", "idle", "closing", "ready"]],
    ["rotating", ["stop", "closeFailed"], ["stopping", "idle"]],
    // A recorder that ends by itself is replaced while recording or paused; the pause holds.
    ["recording", ["record"], ["recording"]],
    ["paused", ["record", "resume"], ["paused", "recording"]],
    ["idle", ["recovered", "start", "abandonStart"], ["ready", "starting", "idle"]],
  ];
  for (const [from, steps, phases] of cases) expect(walk(from, steps), `${from}: ${steps.join(" ")}`).toEqual(phases);
});

test("steps that would overlap two flows are refused", () => {
  const refused: Array<[MeetingPhase, MeetingStep]> = [
    // A second start during a recording, its stop, its close or its finalize.
    ...(["starting", "recording", "paused", "rotating", "stopping", "closing", "finalizing"] as const).map((phase): [MeetingPhase, MeetingStep] => [phase, "start"]),
    // No instance starts once the recording stops, nor for a forgotten one.
    ["stopping", "record"],
    ["idle", "record"],
    ["closing", "record"],
    // Only a running instance rotates or pauses.
    ["paused", "rotate"],
    ["rotating", "rotate"],
    ["stopping", "pause"],
    ["stopping", "resume"],
    // A finalize needs the closed session, and runs once.
    ["idle", "finalize"],
    ["closing", "finalize"],
    ["finalizing", "finalize"],
    ["idle", "closed"],
    ["ready", "close"],
    ["recording", "recovered"],
  ];
  for (const [phase, step] of refused) expect(nextMeetingPhase(phase, step), `${step} while ${phase}`).toBeNull();
});

test("a stop, a close and a finalize are left only through their own outcome", () => {
  const outcomes: Record<string, MeetingStep[]> = {
    stopping: ["close", "closed", "closeFailed"],
    closing: ["closed", "closeFailed"],
    finalizing: ["finalizeFailed"],
  };
  for (const [phase, own] of Object.entries(outcomes)) {
    for (const step of STEPS) {
      const next = nextMeetingPhase(phase as MeetingPhase, step);
      expect(next !== null, `${step} while ${phase}`).toBe(own.includes(step));
    }
  }
  // And every phase is reachable from rest.
  const reached = new Set<MeetingPhase>(["idle"]);
  for (let round = 0; round < PHASES.length; round += 1) {
    for (const phase of [...reached]) for (const step of STEPS) reached.add(nextMeetingPhase(phase, step) ?? phase);
  }
  expect([...reached].sort()).toEqual([...PHASES].sort());
});

test("the upload link: repeated failures are one loss, a refusal is final", () => {
  expect(nextUploadLink("online", "failed")).toBe("lost");
  expect(nextUploadLink("lost", "failed")).toBeNull();
  expect(nextUploadLink("lost", "gaveUp")).toBe("stalled");
  expect(nextUploadLink("stalled", "tryAgain")).toBe("lost");
  expect(nextUploadLink("stalled", "answered")).toBe("online");
  expect(nextUploadLink("online", "tryAgain")).toBeNull();
  for (const event of ["failed", "answered", "gaveUp", "tryAgain"] as const) expect(nextUploadLink("refused", event), event).toBeNull();
});

test("a step of a session forgotten since its flow began changes nothing", () => {
  resetMeetingPhase();
  const before = currentMeetingEpoch();
  expect(meetingStep("start", before)).toBe(true);
  forgetMeetingSessionSteps();
  resetMeetingPhase();
  expect(meetingStep("start")).toBe(true);
  // The first start's late outcome must not end the second one.
  expect(meetingStep("abandonStart", before)).toBe(false);
  expect(meetingPhase).toBe("starting");
  expect(meetingStep("abandonStart")).toBe(true);
  expect(meetingPhase).toBe("idle");
});
