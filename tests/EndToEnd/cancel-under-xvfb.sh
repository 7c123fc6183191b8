#!/usr/bin/env bash
# Cancels long work on a virtual display, with EARLIER (a video made before) as "Velmora.m4v" in
# the documents folder. FILE (a long one) is exported as a standard-quality 44.1 kHz MP3 and the
# overlay's Cancel clicked while it renders: the main screen comes back with no MP3 and no alert.
# Then FILE is exported as a video with PICTURE and Escape pressed while the video is made: again
# nothing is saved. Last, a second start exports the video again and the window is closed while it
# is made; the video finished while the question is open waits, and after Quit the application ends
# with the earlier video as it was. The walk leaves the documents folder in SCRATCH/documents.
#   cancel-under-xvfb.sh APP CLOSE-WINDOW FILE PICTURE EARLIER SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" close_window="$2" file="$3" picture="$4" earlier="$5" screenshot="$6" scratch="$7"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg cmp

window_closed() { for w in $(xdotool search --onlyvisible --name '^Velmora Pro$'); do "$close_window" "$w"; done; }
overlay_cancel_clicked() { click_title Cancel; }
documents="$HOME/Documents/Velmora Pro"
earlier_kept() { cmp -s "$earlier" "$documents/Velmora.m4v"; }
# Nothing but the earlier video in the documents folder.
only_earlier_left() { [ "$(ls -A "$documents")" = Velmora.m4v ] && earlier_kept; }

# Cancel clicked while the MP3 renders, then Escape while the video is made.
cancelled_exports_save_nothing() {
  if ! { wait_for_main_screen && sleep "$patience" && export_standard_mp3 "Start generating output" 10; }; then
    return 1
  elif ! { sleep 0.5; overlay_cancel_clicked; within 20 log_has "The export was cancelled"; }; then
    failure="a click on the overlay's Cancel did not stop the MP3's export"
  elif ! { sleep 1; ! log_has "Output: " && ! log_has "Render complete" && only_earlier_left; }; then
    failure="the cancelled MP3 export left in the documents folder: $(ls -A "$documents")"
  elif after_export_screen_shown; then
    failure="the after-export screen came after the cancel"
  elif ! start_video_export; then
    :
  elif ! { xdotool key Escape; within 20 log_has "The export was cancelled" && within 5 eval '[ "$(grep -c "The export was cancelled" "$log")" = 2 ]'; }; then
    failure="Escape did not stop the video's export"
  elif ! { sleep 2; ! log_has "Generated video" && only_earlier_left; }; then
    failure="the cancelled video export did not leave the earlier video alone: $(ls -A "$documents")"
  elif video_screen_shown; then
    failure="the video's after-export screen came after the cancel"
  fi
  [ -z "$failure" ]
}

# The window closed while the video is made; the video finishes while the question is open, and
# Quit leaves the earlier one.
quit_leaves_the_earlier_video() {
  if ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the second start did not load the file it was given"
  elif tutorial_shown && ! { click_title "Got it"; within 5 eval '! tutorial_shown'; }; then
    failure="the tutorial did not go away"
  elif ! { sleep "$patience"; start_video_export; }; then
    :
  elif ! { window_closed; within 5 log_has "asking whether to quit" && within 5 quit_question_shown && settle_new_screen; }; then
    failure="closed while the video was made, the application did not ask whether to quit"
  elif ! within 120 log_has "The finished video waits for the answer"; then
    failure="the video did not finish while the question was open"
  elif ! earlier_kept; then
    failure="the video finished while the question was open replaced the earlier one"
  elif ! { question_quit_clicked; within 30 eval '! kill -0 "$pid" 2>/dev/null'; }; then
    failure="after Quit the application did not end"
  else
    wait "$pid"
    local status=$?
    pid=""
    if [ "$status" != 0 ]; then
      failure="quit with a finished video waiting, the application ended with status $status"
    elif ! only_earlier_left; then
      failure="after Quit the documents folder holds $(ls -A "$documents"), not the earlier video alone"
    fi
  fi
  [ -z "$failure" ]
}

inside() {
  failure=""
  mkdir -p "$documents"
  cp "$earlier" "$documents/Velmora.m4v"
  log="$scratch/cancel.log"
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  cancelled_exports_save_nothing
  screenshot "${screenshot%.png}-cancelled.png" || true
  report_run || return 1
  log="$scratch/quit.log"
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  quit_leaves_the_earlier_video
  screenshot "$screenshot" || true
  report_run
  local status=$?
  cp -r "$documents" "$scratch/documents"
  return "$status"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$close_window" "$file" "$picture" "$earlier" "$screenshot" "$scratch"
