#!/usr/bin/env bash
# What the plug-in's own screen costs while nobody touches it, against x42 fil4's screen in the
# same run: each opened in jalv.gtk3 on JACK's dummy backend under a virtual display, left to
# settle, then the share of one core jalv's whole process takes over some seconds (from /proc).
#   plugin-screen-idle.sh BUILD SCRATCH
set -uo pipefail
if [ "${1:-}" != --inside ]; then
  exec "$(dirname "$0")/../../tests/support/virtual-display.sh" "$0" --inside "$@"
fi
shift
source "$(dirname "$0")/../comparison-lib.sh"
build="$(cd "$1" && pwd)" scratch="$2"
seconds=10
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export LV2_PATH="$build/lv2:/usr/lib/lv2"
export JACK_DEFAULT_SERVER="velmora-idle-$$" JACK_NO_AUDIO_RESERVATION=1
jack=0 jalv=0
stop() { kill "$1" 2>/dev/null; for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
cleanup() { [ "$jalv" != 0 ] && stop "$jalv"; [ "$jack" != 0 ] && stop "$jack"; }
trap cleanup EXIT
within() { local deadline=$((SECONDS + $1)); shift; while [ "$SECONDS" -lt "$deadline" ]; do "$@" && return 0; sleep 0.1; done; return 1; }

# idle_share URI: jalv's share of a core with the plug-in's screen open and idle.
idle_share() {
  local log="$scratch/$(echo "$1" | tr -c 'a-zA-Z0-9\n' _)"
  jalv.gtk3 "$1" >"$log.out" 2>"$log.err" &
  jalv=$!
  if ! within 30 sh -c "xdotool search --onlyvisible --pid $jalv >/dev/null 2>&1"; then
    echo "jalv did not open the screen of $1" >&2
    tail -n 20 "$log.err" >&2
    stop "$jalv"; jalv=0
    return 1
  fi
  sleep 3
  cpu_share "$jalv" "$seconds"
  stop "$jalv"; jalv=0
}

jackd --no-realtime -d dummy -r 48000 -p 256 >"$scratch/jack.log" 2>&1 &
jack=$!
within 10 sh -c 'jack_lsp >/dev/null 2>&1' || { cat "$scratch/jack.log" >&2; exit 1; }

ours=$(idle_share urn:velmora-pro:mastering-eq) || exit 1
fil4=$(idle_share http://gareus.org/oss/lv2/fil4#stereo) || exit 1
echo "plugin screen idle in jalv.gtk3, percent of a core over $seconds s: ours $ours, x42 fil4 stereo $fil4"
print_ratio plugin-screen-idle-vs-fil4 "$ours" "$fil4"
