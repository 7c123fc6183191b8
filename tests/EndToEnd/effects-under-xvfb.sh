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

# Each editor: its button on the main screen, the centre of its switch's knob when off and when on
# (the cards are centred on the 1280x800 display), and the log line its effect writes when it
# goes on.
editors=(
  "preset-reverb 383 462 864 267 884 267 Activating preset reverb"
  "custom-reverb 640 462 894 202 914 202 Activating custom reverb"
  "delay 897 462 824 202 844 202 Starting delay with updated settings"
)
editor_closed() { ! white_at "$1" "$2" && ! white_at "$3" "$4"; }

switch_each_effect_on() {
  local entry name bx by offx offy onx ony line
  for entry in "${editors[@]}"; do
    read -r name bx by offx offy onx ony line <<<"$entry"
    if ! { click "$bx" "$by"; within 5 white_at "$offx" "$offy"; }; then
      failure="the $name button did not open its editor"
    elif ! { click "$offx" "$offy"; within 5 white_at "$onx" "$ony" && within 5 log_has "$line"; }; then
      failure="the $name editor's switch did not switch its effect on"
    else
      screenshot "$screenshots/effects-$name.png" || true
      # Beside the card, on the dimmed main screen.
      click 60 760
      within 5 editor_closed "$offx" "$offy" "$onx" "$ony" || failure="a click beside the $name editor did not close it"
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
