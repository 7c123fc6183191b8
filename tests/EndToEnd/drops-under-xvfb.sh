#!/usr/bin/env bash
# Starts the application on a virtual display with FILE and drops files on its window from another
# program, as from a file manager (DRAG, a drag source speaking the desktop's drag-and-drop
# protocol): on the main screen a text file is refused and the audio file SONG is loaded; through
# the export menu's "Export as Reel", on the span screen a text file is answered with an alert and
# PICTURE becomes the video's picture, so that "Export" makes the video. The display is drawn into
# SCREENSHOT once the text file's alert shows. The video lands in SCRATCH/home/Documents/"Velmora Pro".
#   drops-under-xvfb.sh APP DRAG FILE SONG PICTURE TEXT SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" drag="$2" file="$3" song="$4" picture="$5" text="$6" screenshot="$7" scratch="$8"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

alert_shown() { white_at 515 400; }         # the alert's left margin, centred on the display
uri() { printf 'file://%s' "$(/usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$1")"; }
app_window() { xdotool search --onlyvisible --name '^Velmora Pro$' 2>/dev/null | head -n 1; }
# Drops the file $3 at $1,$2 of the display and succeeds when the drop's answer is $4 (dropped or
# refused).
dropped_as() {
  local answer
  answer=$("$drag" "$(app_window)" "$1" "$2" "$(uri "$3")" 2>&1)
  [ "$answer" = "$4" ] || { echo "the drop of $3 was answered: $answer"; return 1; }
}
loads() { grep -c "Finished setting up audio player" "$log"; }
loaded_twice() { [ "$(loads)" -ge 2 ]; }

main_screen_drops() {
  # The tutorial fades out before the main screen is under the pointer.
  sleep "$patience"
  if ! dropped_as 640 400 "$text" refused; then
    failure="the main screen did not refuse a dropped text file"
  elif ! dropped_as 640 400 "$song" dropped; then
    failure="the main screen did not take a dropped audio file"
  elif ! within 20 loaded_twice; then
    failure="the audio file dropped on the main screen was not loaded"
  fi
  [ -z "$failure" ]
}

span_screen_drops() {
  # The dropped file's loading overlay fades out before the export button takes clicks.
  if ! { sleep "$patience"; export_button_clicked; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked Reel; within 5 span_screen_shown; }; then
    failure="\"Export as Reel\" did not open the span screen"
  elif ! { dropped_as 640 500 "$text" dropped && within 5 alert_shown; }; then
    failure="a text file dropped on the span screen was not answered with an alert"
  elif ! { screenshot "$screenshot"; xdotool key Escape; within 5 eval '! alert_shown'; }; then
    failure="Escape did not close the alert"
  elif ! span_screen_shown; then
    failure="the span screen went away with the alert"
  elif ! { dropped_as 640 500 "$picture" dropped && within 30 log_has "resull: "; }; then
    failure="a picture dropped on the span screen was not taken"
  elif ! { sleep "$patience"; click_title Export; within 90 log_has "Generated video"; }; then
    failure="no video was made after \"Export\" with the dropped picture"
  fi
  [ -z "$failure" ]
}

drops_walk() { wait_for_main_screen && main_screen_drops && span_screen_drops; }
inside() { walk drops_walk; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$drag" "$file" "$song" "$picture" "$text" "$screenshot" "$scratch"
