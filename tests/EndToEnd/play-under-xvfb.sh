#!/usr/bin/env bash
# Starts the application on a virtual display with a private session bus, opens FILE in it, starts
# playback through its media controls and waits until the playback position moves; takes a
# screenshot of the display; then starts the application a second time, from SECOND's folder with
# SECOND's bare name, which must hand it to the running instance and exit, and waits until the
# running instance (working in another folder) has loaded it. Last, further starts hand over what
# the running instance declines (a file on another computer, a URL it cannot open, a paste hand-off
# with a name it refuses, a file named like an option after "--"): each must exit 1 saying why on
# standard error, and the running instance keeps running; an option it does not know ("-",
# "--fullscreen") exits 2 saying so.
#   play-under-xvfb.sh APP FILE SECOND SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" second="$3" screenshot="$4" scratch="$5"
player=velmora_pro

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session playerctl ffmpeg

title_is() { [ "$(playerctl -p "$player" metadata xesam:title 2>/dev/null)" = "$1" ]; }
playing_past_half_a_second() {
  [ "$(playerctl -p "$player" status 2>/dev/null)" = Playing ] || playerctl -p "$player" play 2>/dev/null
  awk -v p="$(playerctl -p "$player" position 2>/dev/null || echo 0)" 'BEGIN { exit !(p > 0.5) }'
}

inside() {
  local log="$scratch/app.log" failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  if ! within "$startup" title_is "$(basename "$file")"; then
    failure="the file given on the command line was not loaded"
  elif ! within 8 playing_past_half_a_second; then
    failure="playback did not start"
  fi
  screenshot "$screenshot" || true
  if [ -z "$failure" ]; then
    if ! (cd "$(dirname "$second")" && timeout $((8 * patience)) "$app" "$(basename "$second")") >>"$log" 2>&1; then
      failure="the second start did not hand its file over and exit"
    elif ! within 8 title_is "$(basename "$second")"; then
      failure="the running instance did not load the forwarded file"
    fi
  fi
  local declined said status
  for declined in "file://elsewhere.invalid$file" "http://127.0.0.1:9/unreachable.wav" \
                  "velmora://addFromPaste?..%2Fescape.wav" "-- /nowhere/--help"; do
    [ -z "$failure" ] || break
    # After "--" an argument is a file, whatever it starts with.
    if [[ "$declined" == "-- "* ]]; then
      said=$(timeout $((8 * patience)) "$app" -- "${declined#-- }" 2>&1 >/dev/null)
      status=$?
      declined=${declined#-- }
    else
      said=$(timeout $((8 * patience)) "$app" "$declined" 2>&1 >/dev/null)
      status=$?
    fi
    if [ "$status" != 1 ] || [[ "$said" != "$(basename "$app"): cannot open “$declined”: "?* ]]; then
      failure="a second start with \"$declined\" exited $status saying: $said"
    elif ! kill -0 "$pid" 2>/dev/null; then
      failure="the running instance ended after a second start with \"$declined\""
    fi
  done
  # An option it does not know is refused before anything is handed over.
  for declined in - --fullscreen; do
    [ -z "$failure" ] || break
    said=$(timeout $((8 * patience)) "$app" "$declined" 2>&1 >/dev/null)
    status=$?
    if [ "$status" != 2 ] ||
       [ "$said" != "$(basename "$app"): “$declined” is not an option $(basename "$app") knows (see $(basename "$app") --help)" ]; then
      failure="a second start with \"$declined\" exited $status saying: $said"
    fi
  done
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$second" "$screenshot" "$scratch"
