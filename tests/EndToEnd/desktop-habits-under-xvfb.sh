#!/usr/bin/env bash
# Starts the application on a virtual display with FILE (20 s long) and uses it with a mouse and a
# keyboard as on any desktop: Escape closes the export menu, its quality menu, its sample-rate
# menu, the side menu and an effect editor; a click on the progress track moves the playhead there
# and a notch of the wheel over the gain slider steps it; in the preset reverb's card strip a wheel
# notch, the Right key and a click on the peeking card each move one card on and leave it resting
# on that card. Then the keyboard closes and answers what comes on top: Escape closes the screen
# after an MP3 export, Return takes the reset question's default button (Reset: the file is not
# loaded again) and Ctrl+Q quits the application. The display is drawn into SCREENSHOT before.
#   desktop-habits-under-xvfb.sh APP FILE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" screenshot="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

escape() { xdotool key Escape; }
nothing_over_main_screen() { ! export_sheet_shown && ! tree_has "MP3 Quality" && ! tree_has "Sample Rate"; }
side_menu_shown() { tree_has "Try our Other Apps"; }
# The transport: the progress track from 342 to 940 at the height of 616 and the gain slider's
# from 314 to 966 at 745, each with a white thumb.
progress_thumb_at() { white_at "$1" 616; }
gain_thumb_at() { white_at "$1" 745; }
reverb_editor_shown() { tree_has "Preset Reverb"; }
strip_rested_on() { log_has "Animation stopped: $1"; }

# Escape after each step of the export menus closes the menu on top, and starts no export.
escape_closes_the_menus() {
  if ! { export_button_clicked; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { escape; within 5 nothing_over_main_screen; }; then
    failure="Escape did not close the export menu"
  elif ! { sleep 0.5; export_button_clicked; within 5 export_sheet_shown && export_row_clicked MP3; within 5 quality_menu_shown; }; then
    failure="\"Export as MP3\" did not ask for the quality"
  elif ! { escape; within 5 nothing_over_main_screen; }; then
    failure="Escape did not close the quality menu"
  elif ! { sleep 0.5; export_button_clicked; within 5 export_sheet_shown && export_row_clicked MP3; within 5 quality_menu_shown &&
           click_title "Standard MP3 (128 Kpbs)"; within 5 sample_rate_menu_shown; }; then
    failure="\"Standard MP3 (128 Kpbs)\" did not ask for the sample rate"
  elif ! { escape; within 5 nothing_over_main_screen; }; then
    failure="Escape did not close the sample-rate menu"
  elif log_has "Start generating output"; then
    failure="an export started although every menu was closed with Escape"
  elif ! { sleep 0.5; menu_button_clicked; within 5 side_menu_shown; }; then
    failure="the menu button did not open the side menu"
  elif ! { sleep 0.5; escape; within 5 eval '! side_menu_shown'; }; then
    failure="Escape did not close the side menu"
  fi
  [ -z "$failure" ]
}

sliders_follow_the_mouse() {
  if ! progress_thumb_at 356; then
    failure="the progress thumb was not at the start"
  elif ! { click 790 616; within 5 progress_thumb_at 790; }; then
    failure="a click on the progress track did not move the playhead there"
  elif ! gain_thumb_at 640; then
    failure="the gain thumb was not in the middle"
  elif ! { xdotool mousemove --sync 500 745 click 4; within 5 gain_thumb_at 680; }; then
    failure="a notch of the wheel over the gain slider did not step it up"
  fi
  [ -z "$failure" ]
}

strip_moves_one_card_at_a_time() {
  if ! { click_title $'Preset\nReverb'; within 5 reverb_editor_shown; }; then
    failure="the preset reverb button did not open its editor"
  elif ! { sleep 1; xdotool mousemove --sync 640 384 click 5; within 5 strip_rested_on 18; }; then
    failure="a notch of the wheel did not move the card strip one card on to rest there"
  elif ! { xdotool key Right; within 5 strip_rested_on 19; }; then
    failure="the Right key did not move the card strip one card on"
  elif ! { click 900 384; within 5 strip_rested_on 20; }; then
    failure="a click on the peeking card did not bring it to the middle"
  elif ! { screenshot "$scratch/strip.png"; escape; within 5 eval '! reverb_editor_shown'; }; then
    failure="Escape did not close the preset reverb editor"
  fi
  [ -z "$failure" ]
}

loads() { grep -cF "Finished setting up audio player" "$log"; }
reset_question_shown() { tree_has "Reset Velmora"; }

keys_close_answer_and_quit() {
  local before
  if ! export_mp3_to_after_export_screen; then
    :
  elif ! { sleep 1; escape; within 5 eval '! after_export_screen_shown'; }; then
    failure="Escape did not close the screen shown after the export"
  elif ! { sleep 1; before=$(loads); xdotool key alt+Escape; within 5 reset_question_shown; }; then
    failure="Alt+Escape did not ask whether to reset"
  elif ! { sleep 1; xdotool key Return; within 5 eval '! reset_question_shown'; }; then
    failure="Return did not answer the reset question"
  elif ! { sleep 2; [ "$(loads)" = "$before" ]; }; then
    failure="Return chose Cancel (the file was loaded again) instead of the default button, Reset"
  elif ! { screenshot "$screenshot"; xdotool key ctrl+q; within 10 eval '! kill -0 "$pid" 2>/dev/null'; }; then
    failure="Ctrl+Q did not quit the application"
  fi
  [ -z "$failure" ]
}

habits_walk() {
  wait_for_main_screen && sleep "$patience" && escape_closes_the_menus && sliders_follow_the_mouse &&
    strip_moves_one_card_at_a_time && sleep 1 && keys_close_answer_and_quit
  [ -s "$screenshot" ] || screenshot "$screenshot" || true
}
inside() { walk habits_walk; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$screenshot" "$scratch"
