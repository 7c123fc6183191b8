#!/usr/bin/env bash
# Starts the application for the first time on a virtual display (nothing seen yet: the onboarding
# comes first), turns the onboarding to its last page with the arrow keys and clicks the button
# named CHOICE there ("audio" for "Open an Audio File", "library" for "Choose from Music Folder").
# What the button names comes first, over the import screen: for "audio" the file dialog, closed
# with Escape, and the import screen cancelled; for "library" the Music folder's song list, whose
# first row ("Émile", listed before "Zephyr") Down highlights and Return imports. Only then do the
# screens the main screen shows first follow: the promotion (closed with a click on "Not Now" for
# "audio", with Escape for "library") and the headphones tutorial, whose "Got it" takes Return
# ("audio") and the keypad's Enter ("library"). The display is drawn into SCREENSHOT at the end.
#   first-start-under-xvfb.sh APP CHOICE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" choice="$2" screenshot="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg sox

onboarding_last_page_shown() { tree_has "Open an Audio File" && tree_has "Choose from Music Folder"; }
promotion_shown() { tree_has "Not Now"; }
# Its "Not Now", or Escape.
promotion_closed() { if [ "$choice" = library ]; then xdotool key Escape; else click_title "Not Now"; fi; }
tutorial_closed() { if [ "$choice" = library ]; then xdotool key KP_Enter; else xdotool key Return; fi; }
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
# The song list of the music folder, over the import screen.
song_list_shown() { tree_has Zephyr && tree_has Émile && ! import_screen_shown; }
# The song imported from the list, converted into the import folder.
song_imported() { [ -f "$XDG_CACHE_HOME/velmora-pro/Library/Caches/Import/Émile.m4a" ]; }

# The file dialog first; Escape leaves the import screen, which is cancelled.
file_dialog_first() {
  if ! { within 10 dialog_shown && within 10 dialog_focused; }; then
    failure="\"Open an Audio File\" did not open the file dialog first"
  elif ! { xdotool key Escape; within 10 eval '! dialog_shown' && within 10 import_screen_shown; }; then
    failure="Escape on the file dialog did not leave the import screen"
  elif promotion_shown; then
    failure="the promotion was shown before the import was closed"
  else
    sleep 0.5
    import_cancel_clicked
  fi
  [ -z "$failure" ]
}

# The song list first; Down and Return import its first song.
song_list_first() {
  if ! within 10 song_list_shown; then
    failure="\"Choose from Music Folder\" did not open the music folder's song list first"
  elif ! { sleep 0.5; xdotool key Down Return; within 20 song_imported; }; then
    failure="Down and Return in the song list did not import its first song, Émile"
  elif ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the song imported from the list was not loaded"
  fi
  [ -z "$failure" ]
}

inside() {
  local log="$scratch/app.log" failure=""
  # A first start: nothing seen yet.
  echo '{}' >"$XDG_CONFIG_HOME/velmora-pro/defaults.json"
  mkdir -p "$HOME/Music"
  for title in Zephyr Émile; do sox -n -r 44100 -c 2 "$HOME/Music/$title.wav" synth 3 sine 440 gain -6; done
  "$app" >"$log" 2>&1 &
  local pid=$!
  if ! within "$startup" log_has "page VC set"; then
    failure="the onboarding did not appear on the first start"
  elif ! turned_to_last_page; then
    failure="the arrow keys did not turn the onboarding to its last page"
  else
    if [ "$choice" = library ]; then click_title "Choose from Music Folder"; else click_title "Open an Audio File"; fi
    if ! within 20 log_has "Start blink"; then
      failure="the onboarding's button did not lead to the main screen"
    elif [ "$choice" = library ] && ! song_list_first; then
      :
    elif [ "$choice" = audio ] && ! file_dialog_first; then
      :
    elif ! within 10 promotion_shown; then
      failure="once the import was closed, the promotion was not shown over the main screen"
    elif ! { sleep 0.5; promotion_closed; within 10 eval '! promotion_shown'; }; then
      failure="\"Not Now\" or Escape did not close the promotion"
    elif ! within 10 tutorial_shown; then
      failure="the headphones tutorial was not shown on the first start"
    elif ! { sleep 1; tutorial_shown; }; then
      failure="the tutorial went away before it was closed"
    elif ! { tutorial_closed; within 5 eval '! tutorial_shown'; }; then
      failure="Return or the keypad's Enter did not take the tutorial away"
    fi
  fi
  screenshot "$screenshot" || true
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$choice" "$screenshot" "$scratch"
