#!/usr/bin/env bash
# Starts the application on a virtual display with FILE (a long one) and exports it as a
# standard-quality 44.1 kHz MP3 through the menus; while the render runs, a second start hands
# SECOND and THIRD over at once. The export must finish with the whole song, and THIRD be loaded
# after it. The application is started again with FILE, an export of it is begun and the window is
# closed in the middle of it: the application must ask first, and Quit end it cleanly, with no MP3
# of that export left (the unit tests follow Cancel). At a third start the reopened file must show
# the import and export buttons, each opening its screen or menu.
#   handover-during-export-under-xvfb.sh APP CLOSE-WINDOW FILE SECOND THIRD SCREENSHOT SCRATCH
# The MP3 lands in SCRATCH/home/Documents/"Velmora Pro".
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" close_window="$2" file="$3" second="$4" third="$5" screenshot="$6" scratch="$7"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

loaded_count() { grep -c "Finished setting up audio player" "$log"; }
window_closed() { for w in $(xdotool search --onlyvisible --name '^Velmora Pro$'); do "$close_window" "$w"; done; }

first_run() {
  if ! wait_for_main_screen || ! export_standard_mp3 "Start generating output" 10; then
    return 1
  elif ! "$app" "$second" "$third" >>"$log" 2>&1; then
    failure="the second start did not hand its two files over"
  elif ! within 60 log_has "Output: "; then
    failure="the export did not finish after the hand-over"
  elif ! within 10 after_export_screen_shown; then
    failure="the after-export screen did not appear"
  elif ! within 20 log_has "New Audio File Set: file://$scratch/home/.cache/velmora-pro/Library/Caches/ImportCache/$(basename "$third")"; then
    failure="the last file handed over was not loaded after the export"
  elif ! within 20 eval '[ "$(loaded_count)" -ge 2 ]'; then
    failure="the last file handed over did not finish loading"
  fi
  [ -z "$failure" ]
}

# Whether the file named $1 was set and finished loading after that.
loaded_after_set() { sed -n "/New Audio File Set: .*$1/,\$p" "$log" | grep -q "Finished setting up audio player"; }
asked_to_quit() { log_has "asking whether to quit"; }

second_run() {
  if ! within "$startup" loaded_after_set "$(basename "$file")"; then
    failure="the second run did not load the file it was given"
  elif ! { sleep "$patience"; export_standard_mp3 "Start generating output" 10; }; then
    return 1
  elif ! { window_closed; within 5 asked_to_quit && within 5 quit_question_shown && settle_new_screen; }; then
    failure="closed in the middle of an export, the application did not ask whether to quit"
  elif ! kill -0 "$pid" 2>/dev/null; then
    failure="the application ended before the question was answered"
  elif ! { screenshot "${screenshot%.png}-question.png"; question_quit_clicked; within 15 eval '! kill -0 "$pid" 2>/dev/null'; }; then
    failure="after Quit the application did not end"
  else
    wait "$pid"
    local status=$?
    pid=""
    if [ "$status" != 0 ]; then
      failure="quit in the middle of an export, the application ended with status $status"
    elif ! log_has "Quitting in the middle of an export" || log_has "Output: "; then
      failure="the export was not cancelled by Quit"
    fi
  fi
  [ -z "$failure" ]
}

third_run() {
  if ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the third start did not reopen the file"
  else
    sleep "$patience" # the controls fade in
    screenshot "$screenshot" || true
    if ! { import_button_clicked; within 10 import_screen_shown; }; then
      failure="after the closed export the import button did not open the import screen"
    elif ! { sleep 0.5; import_cancel_clicked; within 10 eval '! import_screen_shown'; }; then
      failure="the import screen did not go away"
    elif ! { sleep "$patience"; export_button_clicked; within 5 export_sheet_shown; }; then
      failure="after the closed export the export button did not open the export menu"
    fi
  fi
  [ -z "$failure" ]
}

inside() {
  failure=""
  log="$scratch/first.log"
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  first_run
  stop_and_report "$pid" "$failure" "$log" || return 1
  log="$scratch/second.log"
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  second_run
  if [ -n "$failure" ]; then
    if [ -n "$pid" ]; then
      stop_and_report "$pid" "$failure" "$log"
    else
      echo "$failure"
      echo "--- application log"
      tail -n 40 "$log"
    fi
    return 1
  fi
  log="$scratch/third.log"
  "$app" >"$log" 2>&1 &
  pid=$!
  third_run
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$close_window" "$file" "$second" "$third" "$screenshot" "$scratch"
