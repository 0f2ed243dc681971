#!/usr/bin/env bash
# Runs the desktop end-to-end tests against a real host binary on a private X display with a
# window manager and a D-Bus session of their own (the tray menu lives on D-Bus).
#   tests/desktop/run.sh BINARY
set -euo pipefail
binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

QUILLO_BINARY=$binary dbus-run-session -- bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  node --test --test-concurrency=1 "$0"/*.test.mjs
  status=$?
  kill $wm 2>/dev/null
  exit $status
' "$here" 2> >(grep -v -E "^dbus-daemon|SpiRegistry" >&2)
