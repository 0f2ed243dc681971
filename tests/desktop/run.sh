#!/usr/bin/env bash
# Runs the desktop end-to-end tests against a real host binary on a private X display with a
# window manager and a D-Bus session of their own (the tray menu lives on D-Bus).
#   tests/desktop/run.sh BINARY
set -euo pipefail
binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

source "$here/../../scripts/lib/session.sh"
trap stop_session EXIT
start_display
# The host captures from the null sink; the page's microphone hums a tone.
start_sound quillo_desktop quillo_microphone

# The limit holds each test file as a whole: files that start the host several times take minutes
# on a loaded machine.
QUILLO_BINARY=$binary dbus-run-session -- bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  node --test --test-concurrency=1 --test-timeout=600000 ${QUILLO_DESKTOP_TESTS:-"$0"/*.test.mjs}
  status=$?
  kill $wm 2>/dev/null
  exit $status
' "$here" 2> >(grep -v -E "^dbus-daemon|SpiRegistry" >&2)
