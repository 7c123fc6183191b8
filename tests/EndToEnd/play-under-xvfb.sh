#!/usr/bin/env bash
# Starts the application on a virtual display with a private session bus, opens FILE in it, starts
# playback through its media controls and waits until the playback position moves; takes a
# screenshot of the display; then starts the application a second time with SECOND, which must
# hand it to the running instance and exit, and waits until the running instance has loaded it.
#   play-under-xvfb.sh APP FILE SECOND SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" second="$3" screenshot="$4" scratch="$5"
player=velmora_pro

for tool in xvfb-run dbus-run-session playerctl ffmpeg; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 2; }
done

# Waits at most $1 seconds until the command that follows succeeds.
within() {
  local deadline=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
title_is() { [ "$(playerctl -p "$player" metadata xesam:title 2>/dev/null)" = "$1" ]; }
playing_past_half_a_second() {
  [ "$(playerctl -p "$player" status 2>/dev/null)" = Playing ] || playerctl -p "$player" play 2>/dev/null
  awk -v p="$(playerctl -p "$player" position 2>/dev/null || echo 0)" 'BEGIN { exit !(p > 0.5) }'
}

inside() {
  local log="$scratch/app.log" failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  if ! within 15 title_is "$(basename "$file")"; then
    failure="the file given on the command line was not loaded"
  elif ! within 8 playing_past_half_a_second; then
    failure="playback did not start"
  fi
  ffmpeg -v error -y -f x11grab -video_size 1280x800 -i "$DISPLAY" -frames:v 1 "$screenshot" || true
  if [ -z "$failure" ]; then
    if ! timeout 8 "$app" "$second" >>"$log" 2>&1; then
      failure="the second start did not hand its file over and exit"
    elif ! within 8 title_is "$(basename "$second")"; then
      failure="the running instance did not load the forwarded file"
    fi
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -z "$failure" ] && return 0
  echo "$failure"
  echo "--- application log"
  tail -n 40 "$log"
  return 1
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$scratch/home" "$scratch/runtime" "$(dirname "$screenshot")"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_DOCUMENTS_DIR="$HOME/Documents"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The onboarding was seen before: the application goes straight to its main screen.
mkdir -p "$XDG_CONFIG_HOME/velmora-pro"
echo '{"DidShowIntro": true}' >"$XDG_CONFIG_HOME/velmora-pro/defaults.json"
timeout 50 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" --inside "$app" "$file" "$second" "$screenshot" "$scratch"
