#!/usr/bin/env bash
# Measures what the application costs while nobody touches it: the share of one core its process
# takes over 10 s (from /proc) on the main screen with a file playing, with it loaded and paused,
# and with no file, each in a fresh session on a virtual display. Prints one line per state,
# "idle-cpu <state> <percent of a core>".
#   bench/idle/idle-cpu.sh [BUILD]   (BUILD defaults to build/)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sessions="$here/../../tests/EndToEnd/xvfb-session.sh"
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi

. "$sessions"
. "$here/../comparison-lib.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg sox

inside() {
  local state="$1" app="$2" song="${3:-}"
  log="$scratch/app.log"
  failure=""
  if [ "$state" = no-file ]; then
    "$app" >"$log" 2>&1 &
  else
    "$app" "$song" >"$log" 2>&1 &
  fi
  local pid=$!
  case "$state" in
    # Started and left playing: the song lasts past the measurement.
    playing) wait_for_main_screen && xdotool key space ;;
    # Played for a second, then paused: the meters have had something to show.
    paused) wait_for_main_screen && { xdotool key space; sleep 1; xdotool key space; } ;;
    no-file) within 15 log_has "Start blink" || failure="the main screen did not appear" ;;
  esac
  if [ -z "$failure" ]; then
    sleep 2
    echo "idle-cpu $state $(cpu_share "$pid" 10)"
  fi
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then scratch="$1"; shift; inside "$@"; exit; fi

build="$(cd "${1:-$here/../../build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 "$work/Idle.wav" synth 20 sine 220 sine 330 gain -6
for state in playing paused no-file; do
  mkdir -p "$work/$state"
  run_in_session "$work/$state" "$0" "$work/$state" "$state" "$build/bin/velmora-pro" "$work/Idle.wav"
done
