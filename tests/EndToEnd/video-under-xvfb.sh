#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded and dismisses the
# one-time tutorial, then clicks as a person would through the export menu's "Export as Video" to
# the picture screen, chooses PICTURE in its file dialog, exports, waits until the video is made,
# starts it with the play button of the screen shown after it and takes a screenshot while it
# plays. The video lands in SCRATCH/home/Documents/"Velmora Pro".
#   video-under-xvfb.sh APP FILE PICTURE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" picture="$3" screenshot="$4" scratch="$5"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg cmp

# The picture screen's column is 560 points wide in the middle of the 1280x800 window.
picture_screen_shown() { white_at 400 750; }                         # its export button
picture_dialog_shown() { xdotool search --onlyvisible --name '^Choose a Picture$' >/dev/null 2>&1; }
picture_dialog_focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "Choose a Picture" ]; }
# The video screen beside its buttons: a 4:3 video 916 points wide from the top left, its player's
# bar along its bottom edge with the play button first and the elapsed time after it.
play_button() { click 40 737; }
elapsed_time() { ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 56x30 -i "$DISPLAY+60,722" -frames:v 1 "$1"; }
picture_shown() { ! colour_near 478 300 0 0 0 40; }                        # not the black of no picture

export_video() {
  if ! { click 1228 48; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked Video; within 5 picture_screen_shown; }; then
    failure="\"Export as Video\" did not open the picture screen"
  elif ! { click 497 688; within 10 picture_dialog_shown && within 10 picture_dialog_focused; }; then
    failure="\"Choose Picture\" did not open the picture dialog"
  elif ! { xdotool type --delay 5 "$picture"; xdotool key Return; within 30 log_has "resull: "; }; then
    failure="the picture typed into the dialog was not taken"
  elif ! { sleep "$patience"; click 640 750; within 90 log_has "Generated video"; }; then
    failure="no video was made after \"Export\""
  elif ! within 10 video_screen_shown; then
    failure="the video's after-export screen did not appear"
  fi
  [ -z "$failure" ]
}

elapsed_time_moved() {
  elapsed_time "$scratch/elapsed-playing.png" && ! cmp -s "$scratch/elapsed-before.png" "$scratch/elapsed-playing.png"
}

# The play button starts the video: the elapsed time moves on (a loaded machine may take a while
# to show its first second) and its picture shows.
play_video() {
  elapsed_time "$scratch/elapsed-before.png"
  play_button
  if ! within 6 elapsed_time_moved; then
    failure="the video did not play after a click on its play button"
  elif ! picture_shown; then
    failure="the after-export screen shows no picture of the video"
  fi
  [ -z "$failure" ]
}

inside() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  wait_for_main_screen && export_video && play_video
  screenshot "$screenshot" || true
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$picture" "$screenshot" "$scratch"
