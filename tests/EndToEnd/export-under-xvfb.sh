#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded, dismisses the
# one-time tutorial, then exports a standard-quality 44.1 kHz MP3 by clicking the export button and
# the buttons of the menus that follow, as a person would; waits until the export is written and
# takes a screenshot of the screen shown after it. The MP3 lands in
# SCRATCH/home/Documents/"Velmora Pro".
#   export-under-xvfb.sh APP FILE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" screenshot="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools xvfb-run dbus-run-session xdotool ffmpeg

# The window fills the 1280x800 display, so these are display coordinates of the main screen's
# layout and of the centred menus.
log_has() { grep -qF "$1" "$log"; }
tutorial_shown() { white_at 640 246; }                              # the headphones
export_sheet_shown() { white_at 640 30; }                           # the sheet's title row
quality_menu_shown() { white_at 520 300 && ! white_at 640 30; }     # taller than the rate menu
sample_rate_menu_shown() { white_at 520 320 && ! white_at 520 295; }
after_export_screen_shown() { white_at 108 137; }                   # its player's thumb
click() { xdotool mousemove --sync "$1" "$2" click 1; }

inside() {
  log="$scratch/app.log"
  local failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  if ! within 15 log_has "Finished setting up audio player"; then
    failure="the file given on the command line was not loaded"
  elif ! within 10 tutorial_shown; then
    failure="the one-time tutorial was not shown on the first start in a fresh home"
  elif ! { click 640 516; within 5 eval '! tutorial_shown'; }; then
    failure="the tutorial did not go away"
  elif ! { click 1228 48; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { click 640 163; within 5 quality_menu_shown; }; then
    failure="\"Export as MP3\" did not ask for the quality"
  elif ! { click 640 409; within 5 sample_rate_menu_shown; }; then
    failure="\"Standard MP3 (128 Kpbs)\" did not ask for the sample rate"
  elif ! { click 640 387; within 40 log_has "Output: "; }; then
    failure="no MP3 was written after \"44.1 Khz\""
  elif ! within 5 after_export_screen_shown; then
    failure="the after-export screen did not appear"
  fi
  screenshot "$screenshot" || true
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$screenshot" "$scratch"
