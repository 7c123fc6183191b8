#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded and dismisses the
# one-time tutorial, then clicks as a person would through the export menu's "Export as Reel" to the
# span screen, chooses PICTURE in its file dialog, exports, waits until the video is made and takes
# a screenshot of the screen shown after it. The video lands in SCRATCH/home/Documents/"Velmora Pro".
#   reel-under-xvfb.sh APP FILE PICTURE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" picture="$3" screenshot="$4" scratch="$5"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

# The span screen's column is 560 points wide in the middle of the 1280x800 window.
span_screen_shown() { white_at 400 750; }                            # its export button
picture_dialog_shown() { xdotool search --onlyvisible --name '^Choose a Picture$' >/dev/null 2>&1; }
# Keys reach the dialog only once it holds the keyboard focus, which on a slow run (a sanitizer
# build) comes a while after it shows.
picture_dialog_focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "Choose a Picture" ]; }

export_reel() {
  if ! { click 1228 48; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked Reel; within 5 span_screen_shown; }; then
    failure="\"Export as Reel\" did not open the span screen"
  elif ! { click 497 688; within 10 picture_dialog_shown && within 10 picture_dialog_focused; }; then
    failure="\"Choose Picture\" did not open the picture dialog"
  elif ! { xdotool type --delay 5 "$picture"; xdotool key Return; within 30 log_has "resull: "; }; then
    failure="the picture typed into the dialog was not taken"
  elif ! { sleep "$patience"; click 640 750; within 90 log_has "Generated video"; }; then
    failure="no video was made after \"Export\""
  fi
  [ -z "$failure" ]
}

inside() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  if wait_for_main_screen && export_reel && ! within 5 video_screen_shown; then
    failure="the video's after-export screen did not appear"
  fi
  screenshot "$screenshot" || true
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$picture" "$screenshot" "$scratch"
