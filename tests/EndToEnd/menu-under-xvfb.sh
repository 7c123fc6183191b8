#!/usr/bin/env bash
# Starts the application on a virtual display with no file and opens the side menu from the main
# screen's menu button: the panel slides in from the left (the display is drawn into
# SCRATCH/menu-open.png), and the close glyph slides it out again; the button opens it once more
# and a click on the dimmed window beside the panel closes it.
#   menu-under-xvfb.sh APP SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" scratch="$2"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

menu_clicked() { menu_button_clicked; }
panel_shown() { tree_has "Try our Other Apps" && tree_has Tutorial; }
# The close glyph beside the panel's top right, which shows no title.
close_glyph_clicked() { click 371 49; }
beside_panel_clicked() { click 800 600; }

# Clicks with "$1", waits for the panel, lets it finish its slide, then closes it with "$2".
menu_opened_and_closed_by() {
  "$1"
  within 10 panel_shown || { echo "the menu button did not open the menu"; return 1; }
  sleep 0.5
  [ -n "${3:-}" ] && screenshot "$3"
  "$2"
  within 10 eval '! panel_shown' || { echo "the menu did not close"; return 1; }
}

inside() {
  local log="$scratch/app.log" failure=""
  "$app" >"$log" 2>&1 &
  local pid=$!
  if ! within "$startup" log_has "Start blink"; then
    failure="the main screen did not appear"
  elif within 2 tutorial_shown && { click_title "Got it"; ! within 5 eval '! tutorial_shown'; }; then
    failure="the tutorial did not go away"
  elif panel_shown; then
    failure="the menu's colour was on the display before the menu opened"
  elif ! failure=$(menu_opened_and_closed_by menu_clicked close_glyph_clicked "$scratch/menu-open.png"); then
    :
  elif ! failure=$(sleep 1; menu_opened_and_closed_by menu_clicked beside_panel_clicked); then
    :
  fi
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

run_in_session "$scratch" "$0" "$app" "$scratch"
