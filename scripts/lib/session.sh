# A private X display and sound server for running the host headless, shared by the desktop tests
# and the bench. Sourced; the caller's exit trap runs stop_session.

session_pids=()
session_sound_dir=

# wait_for SECONDS COMMAND...: polls the command until it succeeds; fails once the time is up.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Starts Xvfb on a display picked at random, so runs side by side rarely meet, and exports DISPLAY.
start_display() {
  local display=:$((90 + RANDOM % 400))
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  session_pids+=($!)
  export DISPLAY=$display
  wait_for 30 display_answers || echo "The display $display did not start" >&2
}

display_answers() { xdpyinfo >/dev/null 2>&1; }

# start_sound SINK [SOURCE]: a PulseAudio server in a fresh folder, which is also HOME so no user
# configuration reaches it. Its default sink is the null sink SINK; with SOURCE, its default
# microphone is a source of that name that records whatever plays into the null sink SOURCE_feed
# (module-sine-source shows gaps in WebKit's recordings; a remap of a sink's monitor does not).
start_sound() {
  local sink=$1 source=${2:-}
  local modules=(--load=module-native-protocol-unix
    --load="module-null-sink sink_name=$sink format=float32le rate=48000 channels=2")
  if [ -n "$source" ]; then
    modules+=(--load="module-null-sink sink_name=${source}_feed format=float32le rate=48000 channels=2"
      --load="module-remap-source master=${source}_feed.monitor source_name=$source")
  fi
  session_sound_dir=$(mktemp -d)
  # PULSE_SERVER names the socket, so that the web process sandbox can mount it.
  export PULSE_RUNTIME_PATH=$session_sound_dir HOME=$session_sound_dir PULSE_SERVER=unix:$session_sound_dir/native
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes "${modules[@]}" >/dev/null 2>&1 &
  session_pids+=($!)
  wait_for 30 sound_server_answers || echo "The sound server did not start" >&2
  pactl set-default-sink "$sink"
  if [ -n "$source" ]; then pactl set-default-source "$source"; fi
}

sound_server_answers() { pactl info >/dev/null 2>&1; }

stop_session() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$session_sound_dir" ]; then rm -rf "$session_sound_dir"; fi
}
