#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded, dismisses the
# one-time tutorial, then exports a standard-quality 44.1 kHz MP3 by clicking the export button and
# the buttons of the menus that follow, as a person would; waits until the export is written and
# takes a screenshot of the screen shown after it. There "Save to Files" opens the folder dialog,
# which is moved aside: the buttons behind it keep their titles while it is open; it is then
# cancelled. The MP3 lands in SCRATCH/home/Documents/"Velmora Pro".
#   export-under-xvfb.sh APP FILE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" screenshot="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

# "Save to Files" and "Share", centred on the display: each button's blue beside its title, and
# the white of the title.
titles_shown() {
  colour_near 520 354 50 123 246 && white_within 560 344 160 20 &&
    colour_near 560 414 50 123 246 && white_within 600 404 80 20
}

# Opens the folder dialog from the after-export screen, moves it off the buttons and checks that
# their titles are drawn, then cancels the dialog.
save_to_files_dialog_leaves_titles() {
  if ! { save_to_files_clicked; within 10 folder_dialog_shown; }; then
    failure="\"Save to Files\" did not open the folder dialog"
  elif ! { xdotool windowmove "$(folder_dialog)" 700 620; within 5 titles_shown; }; then
    failure="the buttons behind the open folder dialog lost their titles"
  elif ! { within 10 folder_dialog_focused; xdotool key Escape; within 10 eval '! folder_dialog_shown'; }; then
    failure="Escape did not cancel the folder dialog"
  fi
  [ -z "$failure" ]
}

export_walk() {
  wait_for_main_screen && export_mp3_to_after_export_screen && save_to_files_dialog_leaves_titles
  screenshot "$screenshot" || true
}
inside() { walk export_walk; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$screenshot" "$scratch"
