#!/usr/bin/env bash
# Starts the application for the first time on a virtual display (nothing seen yet: the onboarding
# comes first), turns the onboarding to its last page with the arrow keys and clicks the button
# named CHOICE there ("audio" for "Open an Audio File", "library" for "Choose from Music Folder").
# The main screen comes with the screens it shows first (a promotion, the headphones tutorial);
# once both are closed (with clicks for "audio", with Escape for "library"), the import screen
# must open, and for "library" the music folder's song list over it. The display is drawn into SCREENSHOT at the end.
#   first-start-under-xvfb.sh APP CHOICE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" choice="$2" screenshot="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

onboarding_last_page_shown() { colour_near 490 615 50 123 246 40; }  # "Open an Audio File"
promotion_shown() { colour_near 470 652 50 123 246 40; }             # its "Try …" button
# Its "Not Now", or Escape.
promotion_closed() { if [ "$choice" = library ]; then xdotool key Escape; else click 640 712; fi; }
tutorial_closed() { if [ "$choice" = library ]; then xdotool key Escape; else click 640 516; fi; }
# Presses Right until the last page shows (a key pressed before the window takes keys is lost;
# past the last page the key does nothing).
turned_to_last_page() {
  local _
  for _ in $(seq 1 $((30 * patience))); do
    onboarding_last_page_shown && return 0
    xdotool key Right
    sleep 0.5
  done
  onboarding_last_page_shown
}
# The song list of the music folder: a white sheet over the import screen's card.
song_list_shown() { white_at 640 120 && ! import_screen_shown; }

inside() {
  local log="$scratch/app.log" failure=""
  # A first start: nothing seen yet.
  echo '{}' >"$XDG_CONFIG_HOME/velmora-pro/defaults.json"
  mkdir -p "$HOME/Music"
  "$app" >"$log" 2>&1 &
  local pid=$!
  if ! within "$startup" log_has "page VC set"; then
    failure="the onboarding did not appear on the first start"
  elif ! turned_to_last_page; then
    failure="the arrow keys did not turn the onboarding to its last page"
  else
    if [ "$choice" = library ]; then click 640 677; else click 640 615; fi
    if ! within 20 log_has "Start blink"; then
      failure="the onboarding's button did not lead to the main screen"
    elif ! within 10 promotion_shown; then
      failure="the promotion was not shown over the main screen on the first start"
    elif ! { sleep 0.5; promotion_closed; within 10 eval '! promotion_shown'; }; then
      failure="\"Not Now\" or Escape did not close the promotion"
    elif ! within 10 tutorial_shown; then
      failure="the headphones tutorial was not shown on the first start"
    elif ! { sleep 1; tutorial_shown; }; then
      failure="the tutorial went away before it was closed"
    elif ! { tutorial_closed; within 10 import_screen_shown || within 10 song_list_shown; }; then
      failure="once the promotion and the tutorial were closed, the import did not open"
    elif [ "$choice" = library ] && ! within 10 song_list_shown; then
      failure="\"Choose from Music Folder\" did not open the music folder's song list"
    elif [ "$choice" = audio ] && ! { sleep 1; import_screen_shown; }; then
      failure="\"Open an Audio File\" did not leave the import screen open"
    fi
  fi
  screenshot "$screenshot" || true
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$choice" "$screenshot" "$scratch"
