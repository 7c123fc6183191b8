#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded and dismisses the
# one-time tutorial; then opens each effect editor from its button on the main screen (preset
# reverb, custom reverb, delay), switches its effect on, closes it with a click beside its card,
# and exports a standard-quality 44.1 kHz MP3 as export-under-xvfb.sh does. Takes a screenshot of
# each editor after its switch was clicked (SCREENSHOTS/effects-<editor>.png). The MP3 lands in
# SCRATCH/home/Documents/"Velmora Pro"; the custom reverb and the delay are on in it.
#   effects-under-xvfb.sh APP FILE SCREENSHOTS SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" screenshots="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

# Each editor: the name of its file of screenshots, the effect's name in its button's tool tip on
# the main screen (which says whether it is on), the editor's title and the log line its effect
# writes when it goes on. The editor's switch says what it turns on.
editors=(
  "preset-reverb|Preset reverb|Preset Reverb|Activating preset reverb"
  "custom-reverb|Custom reverb|Custom Reverb|Activating custom reverb"
  "delay|Delay|Delay|Starting delay with updated settings"
)
editor_shown_off() { tree_has "$1" && tree_has "Turns $1 on or off" && ! switch_on "Turns $1 on or off"; }
editor_closed() { ! tree_has "Turns $1 on or off"; }

switch_each_effect_on() {
  local entry name effect title line
  for entry in "${editors[@]}"; do
    IFS='|' read -r name effect title line <<<"$entry"
    if ! { click_title "$effect: off (click to edit)"; within 5 editor_shown_off "$title"; }; then
      failure="the $name button did not open its editor"
    elif ! { click_title "Turns $title on or off"; within 5 switch_on "Turns $title on or off" && within 5 log_has "$line"; }; then
      failure="the $name editor's switch did not switch its effect on"
    else
      screenshot "$screenshots/effects-$name.png" || true
      # Beside the card, on the dimmed main screen.
      click 60 760
      if ! within 5 editor_closed "$title"; then
        failure="a click beside the $name editor did not close it"
      elif ! tree_has "$effect: on (click to edit)"; then
        failure="the $name button does not say its effect is on"
      fi
    fi
    [ -z "$failure" ] || return 1
  done
}

inside() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  wait_for_main_screen && switch_each_effect_on && export_standard_mp3
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$screenshots"
run_in_session "$scratch" "$0" "$app" "$file" "$screenshots" "$scratch"
