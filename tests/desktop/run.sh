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

# The sound server: a null sink the host captures from, and a microphone that hums a tone for the page.
pulse_dir=$(mktemp -d)
export PULSE_RUNTIME_PATH=$pulse_dir HOME=$pulse_dir
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
  --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=quillo_desktop format=float32le rate=48000 channels=2" \
  --load="module-sine-source source_name=quillo_microphone frequency=440" >/dev/null 2>&1 &
pulse=$!
trap 'kill $xvfb $pulse 2>/dev/null || true; rm -rf "$pulse_dir"' EXIT
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink quillo_desktop
pactl set-default-source quillo_microphone

QUILLO_BINARY=$binary dbus-run-session -- bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  node --test --test-concurrency=1 --test-timeout=120000 ${QUILLO_DESKTOP_TESTS:-"$0"/*.test.mjs}
  status=$?
  kill $wm 2>/dev/null
  exit $status
' "$here" 2> >(grep -v -E "^dbus-daemon|SpiRegistry" >&2)
