#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded, dismisses the
# one-time tutorial, then resizes its window to 1000x720 with xdotool, as a person dragging its
# corner would: the export button must follow into the new top right corner and still open the
# export menu, centred on the smaller window (the display is drawn into SCRATCH/resized.png).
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

inside() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  local window=""
  if wait_for_main_screen; then
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    if [ -z "$window" ]; then
      failure="the application's window was not found"
    elif ! xdotool windowsize --sync "$window" "$width" "$height"; then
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
