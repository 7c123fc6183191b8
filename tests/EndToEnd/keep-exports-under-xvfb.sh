#!/usr/bin/env bash
# Starts the application on a virtual display with FILE and exports a standard 16-bit WAV at
# 44.1 kHz through the menus, as a person would, then closes the window; starts it again, which
# reopens FILE, exports a mono M4A at 44.1 kHz and closes the window again. At a third start both
# exports must still be in SCRATCH/home/Documents/"Velmora Pro", under FILE's name with "_Velmora".
#   keep-exports-under-xvfb.sh APP CLOSE-WINDOW FILE SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" close_window="$2" file="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

window_closed() { for w in $(xdotool search --onlyvisible --name '^Velmora Pro$'); do "$close_window" "$w"; done; }
loaded_count() { grep -c "Finished setting up audio player" "$log"; }
kept() { [ -s "$HOME/Documents/Velmora Pro/$(basename "${file%.*}")_Velmora.$1" ]; }

# The first choice of the quality menu of $1 (WAV or M4A).
first_quality() { case "$1" in WAV) echo "Standard WAV (16 bit)" ;; M4A) echo Mono ;; esac; }

# Exports through the menus: $1 the export sheet's row, then the first choice of its quality menu
# and "44.1 Khz".
export_through_menus() {
  if ! { export_button_clicked; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked "$1"; within 5 tree_has "$1 Quality"; }; then
    failure="\"Export as $1\" did not ask for the quality"
  elif ! { sleep "$patience"; click_title "$(first_quality "$1")"; sleep "$patience"; within 5 sample_rate_menu_shown; }; then
    failure="the $1 quality did not lead to the sample rate"
  elif ! { click_title "44.1 Khz"; within 40 after_export_screen_shown; }; then
    failure="the $1 export did not reach the after-export screen"
  fi
  [ -z "$failure" ]
}

# Closes the window and waits until the application has ended by itself, with status 0.
closed_and_ended() {
  window_closed
  if ! within 15 eval '! kill -0 "$pid" 2>/dev/null'; then
    failure="closing the window did not end the application"
  else
    wait "$pid"
    local status=$?
    pid=""
    [ "$status" = 0 ] || failure="closing the window ended the application with status $status"
  fi
  [ -z "$failure" ]
}

inside() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  if wait_for_main_screen && export_through_menus WAV && closed_and_ended; then
    "$app" >>"$log" 2>&1 &
    pid=$!
    if ! within "$startup" eval '[ "$(loaded_count)" -ge 2 ]'; then
      failure="the second start did not reopen the file"
    elif ! kept wav; then
      failure="the WAV export was not kept in Documents after the application ended"
    elif { sleep "$patience"; export_through_menus M4A; } && closed_and_ended; then
      "$app" >>"$log" 2>&1 &
      pid=$!
      if ! within "$startup" eval '[ "$(loaded_count)" -ge 3 ]'; then
        failure="the third start did not reopen the file"
      elif ! kept wav || ! kept m4a; then
        failure="the WAV and M4A exports were not both in Documents at the third start"
      fi
    fi
  fi
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

run_in_session "$scratch" "$0" "$app" "$close_window" "$file" "$scratch"
