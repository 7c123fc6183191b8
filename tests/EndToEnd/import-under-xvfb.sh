#!/usr/bin/env bash
# Starts the application on a virtual display with no file, and clicks its way through every
# state of the main screen as a person would: the hint opens the import screen, whose "Import
# File" opens the file dialog (at least 900x600, so that its columns read), which is cancelled,
# and so is the import screen; then the toolbar's import button opens it again, and FILE is typed
# into the dialog and opened: the import screen goes, FILE is loaded and the main screen shows its
# waveform (the display is drawn into SCRATCH/import-screen.png with the import screen up, and
# into SCRATCH/waveform.png after it).
# Once FILE is loaded the import button and the dialog open again (both cancelled). The
# application is ended and started again with no file: it reopens FILE, its import button opens
# the import screen and the dialog (cancelled), and a standard-quality 44.1 kHz MP3 is exported
# through the export menu. The MP3 lands in SCRATCH/home/Documents/"Velmora Pro".
#   import-under-xvfb.sh APP FILE SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" scratch="$3"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

# Its size, "WIDTHxHEIGHT"; wide and tall enough for its folder list's columns to read whole.
dialog_size() {
  xdotool search --onlyvisible --name '^Open$' getwindowgeometry 2>/dev/null |
    sed -n 's/^ *Geometry: \([0-9]*x[0-9]*\)$/\1/p' | head -1
}
dialog_readable() {
  local size; size=$(dialog_size)
  [ -n "$size" ] && [ "${size%x*}" -ge 900 ] && [ "${size#*x}" -ge 600 ]
}
hint_clicked() { click_title "Click here to open an audio file, or drop one on this window"; }
import_clicked() { import_button_clicked; }
# The waveform, in the main screen's blue, across the middle of its bar.
waveform_shown() { colour_near 640 540 50 123 246 || colour_near 560 540 50 123 246; }

# Clicks with "$1" and succeeds when the import screen and, from its "Import File", the dialog
# open; then cancels both, or types FILE into the dialog when "$2" is "open" and waits for the
# import screen to be taken away.
dialog_opened_by() {
  sleep "$patience" # as a person takes a moment: the screen's controls fade back in after a dialog
  "$1"
  within 10 import_screen_shown || { echo "no import screen"; return 1; }
  sleep 0.5 # its fade
  [ "${2:-}" = open ] && screenshot "$scratch/import-screen.png"
  import_file_clicked
  within 10 dialog_shown || { echo "no file dialog from the import screen"; return 1; }
  within 10 dialog_focused || return 1
  dialog_readable || { echo "the file dialog opened at $(dialog_size), too small for its columns"; return 1; }
  if [ "${2:-}" = open ]; then
    xdotool type --delay 5 "$file"
    xdotool key Return
    within 10 eval '! dialog_shown' && within 10 eval '! import_screen_shown'
  else
    xdotool key Escape
    within 10 eval '! dialog_shown' || return 1
    sleep 0.5
    import_cancel_clicked
    within 10 eval '! import_screen_shown'
  fi
}

first_run() {
  if ! within "$startup" log_has "Start blink"; then
    failure="the main screen did not appear"
  elif within 2 tutorial_shown && { click_title "Got it"; ! within 5 eval '! tutorial_shown'; }; then
    failure="the tutorial did not go away"
  elif ! dialog_opened_by hint_clicked; then
    failure="with no file the hint did not open the file dialog"
  elif ! dialog_opened_by import_clicked open; then
    failure="after a cancelled dialog the import button did not open the file dialog"
  elif ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the file typed into the dialog was not loaded"
  elif ! within 10 waveform_shown; then
    failure="the loaded file's waveform was not shown"
  elif ! screenshot "$scratch/waveform.png"; then
    failure="the screen could not be drawn"
  elif ! dialog_opened_by import_clicked; then
    failure="with a file loaded the import button did not open the file dialog"
  fi
  [ -z "$failure" ]
}

second_run() {
  if ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the relaunch did not reopen the file"
  elif ! dialog_opened_by import_clicked; then
    failure="after a relaunch the import button did not open the file dialog"
  else
    sleep 1
    export_standard_mp3
  fi
  [ -z "$failure" ]
}

inside() {
  failure=""
  log="$scratch/first.log"
  "$app" >"$log" 2>&1 &
  local pid=$!
  first_run
  stop_and_report "$pid" "$failure" "$log" || return 1
  if [ ! -f "$XDG_CACHE_HOME/velmora-pro/Library/Caches/Import/$(basename "$file")" ]; then
    echo "the import screen did not copy the file into its folder"
    return 1
  fi
  log="$scratch/second.log"
  "$app" >"$log" 2>&1 &
  pid=$!
  second_run
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

run_in_session "$scratch" "$0" "$app" "$file" "$scratch"
