#!/usr/bin/env bash
# Starts the application on a virtual display with FILE and waits until it is loaded, then resizes
# its window with xdotool, as a person dragging its corner would: at 800x600 the one-time headphones
# tutorial stays centred and Escape closes it; at 1000x720 the export button must follow into the
# new top right corner and still open the export menu, centred on the smaller window (the display is
# drawn into SCRATCH/resized.png).
#   resize-under-xvfb.sh APP FILE SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" scratch="$3"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

width=1000 height=720
# The export button sits 52 points left of the window's right edge, 40 below its top; the export
# menu is centred on the window.
resized_export_clicked() { click $((width - 52)) 40; }
resized_export_sheet_shown() { white_at $((width / 2)) $((height / 2)); }
# The tutorial's headphones on the 800x600 window: 120 points wide in the middle, their top 28 %
# down the window.
small_tutorial_shown() { white_at 400 190; }

# Xdotool resizes the application's window $window to $1x$2.
resized_to() { xdotool windowsize --sync "$window" "$1" "$2"; }

# The file is loaded and the tutorial shows over it; at 800x600 it still shows, and Escape closes it.
escape_closes_the_small_tutorial() {
  if ! wait_for_tutorial; then
    :
  elif ! window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || [ -z "$window" ]; then
    failure="the application's window was not found"
  elif ! resized_to 800 600; then
    failure="xdotool could not resize the window to 800x600"
  elif ! within 5 small_tutorial_shown; then
    failure="the tutorial was not shown in the middle of the 800x600 window"
  elif ! { sleep 0.5; xdotool key Escape; within 5 eval '! small_tutorial_shown'; }; then
    failure="Escape did not close the tutorial on the 800x600 window"
  fi
  [ -z "$failure" ]
}

inside() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  local window=""
  if escape_closes_the_small_tutorial; then
    if ! resized_to "$width" "$height"; then
      failure="xdotool could not resize the window"
    elif ! { sleep 1; ! resized_export_sheet_shown; }; then
      failure="the middle of the resized window is white before the export menu opens"
    elif ! { resized_export_clicked; within 5 resized_export_sheet_shown; }; then
      failure="the export button of the resized window did not open the export menu"
    fi
  fi
  screenshot "$scratch/resized.png" || true
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$scratch"
run_in_session "$scratch" "$0" "$app" "$file" "$scratch"
