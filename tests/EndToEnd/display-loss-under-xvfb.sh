#!/usr/bin/env bash
# Starts the application on a virtual display with FILE (a long one), plays it, moves the gain
# slider, exports a standard-quality 44.1 kHz MP3 through the menus and closes the after-export
# screen, starts a second such export and ends the X server while it renders. The application must
# then end by itself with status 1 and one line saying the display went away, with no crash and no
# sanitizer report in its log.
#   display-loss-under-xvfb.sh APP FILE SCRATCH
# The log is SCRATCH/app.log; the test looks at the files left in SCRATCH/home.
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" scratch="$3"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

renders_started() { grep -c "Start render for file" "$log"; }
gain_dragged() { xdotool mousemove --sync 640 745 mousedown 1 mousemove --sync 700 745 mousemove --sync 760 745 mouseup 1; }
after_export_closed() { click_title Close; }

use_then_lose_the_display() {
  if ! wait_for_main_screen; then
    return 1
  elif ! { xdotool key space; within 5 log_has "IsPlaying: true"; }; then
    failure="the space key did not start playback"
  elif ! { sleep 1; gain_dragged; within 5 grep -q '"lastSelectedGain"' "$XDG_CONFIG_HOME/velmora-pro/defaults.json"; }; then
    failure="dragging the gain slider did not store the gain"
  elif ! export_standard_mp3; then
    return 1
  elif ! within 10 after_export_screen_shown; then
    failure="the after-export screen did not appear"
  elif ! { sleep "$patience"; after_export_closed; within 10 eval '! after_export_screen_shown'; }; then
    failure="Close did not take the after-export screen away"
  elif ! { sleep "$patience"; export_standard_mp3 "Start render for file" 10; }; then
    return 1
  elif ! within 10 eval '[ "$(renders_started)" -ge 2 ]'; then
    failure="the second export did not start rendering"
  elif ! kill "$VIRTUAL_DISPLAY_SERVER"; then
    failure="the X server could not be ended"
  elif ! within 30 eval '! kill -0 "$pid" 2>/dev/null'; then
    failure="the application did not end after its display went away"
  else
    wait "$pid"
    local status=$?
    pid=""
    local said
    said=$(grep -c "^velmora-pro: the display went away" "$log")
    if [ "$status" != 1 ]; then
      failure="without its display the application ended with status $status, not 1"
    elif [ "$said" != 1 ]; then
      failure="the log said $said times that the display went away, not once"
    elif grep -qE "AddressSanitizer|runtime error|malloc|double free|Segmentation" "$log"; then
      failure="the application's end without its display shows a memory fault"
    elif [ "$(grep -c "Output: " "$log")" != 1 ]; then
      failure="the second export was not cut short by the end of the display"
    fi
  fi
  [ -z "$failure" ]
}

inside() {
  log="$scratch/app.log" failure=""
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  use_then_lose_the_display
  if [ -z "$failure" ]; then
    touch "$scratch/passed"
    return 0
  fi
  echo "$failure"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  echo "--- application log"
  tail -n 40 "$log"
  return 1
}

if [ "$inner" = 1 ]; then inside; exit; fi

# The session's own status tells nothing here: it ends with its X server gone.
rm -f "$scratch/passed"
run_in_session "$scratch" "$0" "$app" "$file" "$scratch"
[ -e "$scratch/passed" ]
