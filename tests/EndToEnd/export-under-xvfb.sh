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

inside() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  if wait_for_main_screen && export_standard_mp3 && ! within 5 after_export_screen_shown; then
    failure="the after-export screen did not appear"
  fi
  screenshot "$screenshot" || true
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$screenshot" "$scratch"
