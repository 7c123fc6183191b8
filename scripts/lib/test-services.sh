# Services the tests talk to, started in private folders for one test run and stopped after it.
# Each service adds itself here; tests that need one skip when it is absent.

# A PulseAudio server with a null sink, reachable through PULSE_SERVER, stands in for a sound card.
start_pulseaudio() {
  command -v pulseaudio >/dev/null || return 0
  local dir="$VELMORA_SERVICES_DIR/pulse"
  mkdir -p "$dir/runtime" "$dir/state"
  chmod 700 "$dir" "$dir/runtime"
  XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" HOME="$dir" \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --disallow-exit --log-target=stderr \
      -L "module-null-sink sink_name=velmora_null" \
      -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
      >"$dir/log" 2>&1 &
  VELMORA_PULSEAUDIO_PID=$!
  for _ in $(seq 100); do
    [ -S "$dir/native" ] && break
    sleep 0.1
  done
  if [ -S "$dir/native" ]; then
    export PULSE_SERVER="unix:$dir/native"
  else
    echo "PulseAudio did not start; tests that need it will skip" >&2
  fi
}

stop_pulseaudio() {
  if [ -n "${VELMORA_PULSEAUDIO_PID:-}" ]; then
    kill "$VELMORA_PULSEAUDIO_PID" 2>/dev/null || true
    wait "$VELMORA_PULSEAUDIO_PID" 2>/dev/null || true
  fi
}

start_test_services() {
  local build_dir="$1"
  VELMORA_SERVICES_DIR="$(mktemp -d "${TMPDIR:-/tmp}/velmora-services-XXXXXX")"
  export VELMORA_SERVICES_DIR
  start_pulseaudio
}

stop_test_services() {
  stop_pulseaudio
  if [ -n "${VELMORA_SERVICES_DIR:-}" ]; then
    rm -rf "$VELMORA_SERVICES_DIR"
  fi
}
