#!/usr/bin/env bash
# Starts the cross-built quillo.exe under Wine and Xvfb in a fresh prefix, where there is no
# WebView2 runtime: the program must open its main window, then say "error while running Quillo: "
# with the missing runtime as the cause in a message box and on stderr, and end with status 1 once
# the box is closed.
#   tests/windows/smoke.sh BUILD_DIR/src/platform/windows/quillo.exe
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$0")
source "$here/../../scripts/lib/session.sh"

work=$(mktemp -d)
runner=
cleanup() {
  if [ -n "$runner" ]; then kill "$runner" 2>/dev/null || true; fi
  WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT
start_display

fail() {
  echo "FAILED  windows smoke: $*"
  echo "--- stderr of quillo.exe"
  cat "$work/stderr" || true
  exit 1
}

# Visible windows titled "Quillo" on this private display (Wine also makes hidden helper windows).
windows_of_program() { xdotool search --onlyvisible --name '^Quillo$' 2>/dev/null || true; }
two_windows() { [ "$(windows_of_program | wc -l)" -ge 2 ]; }
program_ended() { [ -f "$work/status" ]; }

(
  status=0
  WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    /usr/lib/wine/wine64 "$program" >"$work/stdout" 2>"$work/stderr" || status=$?
  echo "$status" >"$work/status"
) &
runner=$!

# A fresh prefix is made first, which takes a while on a busy machine.
wait_for 300 two_windows || fail "the main window and the message box did not both appear"
main_window=
message_box=
for window in $(windows_of_program); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ "$WIDTH" = 1100 ] && [ "$HEIGHT" = 800 ]; then
    main_window=$window
  else
    message_box=$window
    box_size="$WIDTH x $HEIGHT"
  fi
done
[ -n "$main_window" ] || fail "no 1100 x 800 main window"
[ -n "$message_box" ] || fail "no message box beside the main window"
echo "ok      main window 'Quillo' 1100 x 800 and a message box 'Quillo' $box_size, program still running"
program_ended && fail "the program ended while its message box was still up"

xdotool key --window "$message_box" Return 2>/dev/null
wait_for 60 program_ended || fail "the program did not end after its message box was closed"
status=$(cat "$work/status")
[ "$status" = 1 ] || fail "exit status $status, not 1"
expected="error while running Quillo: the Microsoft Edge WebView2 runtime is not installed"
grep -qF "$expected" "$work/stderr" || fail "stderr lacks \"$expected\""
echo "ok      \"$expected\", exit status 1"
