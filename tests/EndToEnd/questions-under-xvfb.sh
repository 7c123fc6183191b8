#!/usr/bin/env bash
# Closes the window in the middle of exports on a virtual display. First FILE (a long one) is
# exported as a standard-quality 44.1 kHz MP3 and the window closed while it renders: the question
# whether to quit must stay on the display when the export ends meanwhile, with the after-export
# screen waiting behind it until Cancel is clicked. Then FILE is exported as a video with PICTURE
# and the window closed while the video is made: the same question must come, and after Quit the
# application ends with nothing of the video left in the documents folder.
#   questions-under-xvfb.sh APP CLOSE-WINDOW FILE PICTURE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" close_window="$2" file="$3" picture="$4" screenshot="$5" scratch="$6"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

window_closed() { for w in $(xdotool search --onlyvisible --name '^Velmora Pro$'); do "$close_window" "$w"; done; }
asked_to_quit() { log_has "asking whether to quit"; }
documents="$HOME/Documents/Velmora Pro"

# The question asked while the MP3 renders outlasts the export; its Cancel lets the export's screen in.
audio_export_waits_behind_the_question() {
  if ! { wait_for_main_screen && sleep "$patience" && export_standard_mp3 "Start generating output" 10; }; then
    return 1
  elif ! { window_closed; within 5 asked_to_quit && within 5 quit_question_shown && settle_new_screen; }; then
    failure="closed in the middle of an MP3 export, the application did not ask whether to quit"
  elif ! within 90 log_has "Output: "; then
    failure="the export did not finish while the question was open"
  elif ! { sleep 2; quit_question_shown; }; then
    failure="the question went away when the export finished"
  elif ! { screenshot "${screenshot%.png}-question.png"; question_cancel_clicked; within 10 after_export_screen_shown; }; then
    failure="after Cancel the after-export screen did not come"
  fi
  [ -z "$failure" ]
}

# Quit while the video is made: the application ends cleanly, and no video, partial video or
# silent video of the run is left.
video_export_asks_and_leaves_nothing() {
  if ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the second start did not load the file it was given"
  elif tutorial_shown && ! { click_title "Got it"; within 5 eval '! tutorial_shown'; }; then
    failure="the tutorial did not go away"
  elif ! { sleep "$patience"; start_video_export; }; then
    :
  elif ! { window_closed; within 5 asked_to_quit && within 5 quit_question_shown && settle_new_screen; }; then
    failure="closed while the video was made, the application did not ask whether to quit"
  elif ! { question_quit_clicked; within 30 eval '! kill -0 "$pid" 2>/dev/null'; }; then
    failure="after Quit the application did not end"
  else
    wait "$pid"
    local status=$?
    pid=""
    local left
    left=$(ls -A "$documents" 2>/dev/null | grep -i 'm4v' || true)
    if [ "$status" != 0 ]; then
      failure="quit while the video was made, the application ended with status $status"
    elif log_has "Generated video"; then
      failure="the video was finished although Quit was clicked while it was made"
    elif [ -n "$left" ]; then
      failure="left in the documents folder after Quit: $left"
    fi
  fi
  [ -z "$failure" ]
}

inside() {
  failure=""
  log="$scratch/audio.log"
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  audio_export_waits_behind_the_question
  report_run || return 1
  log="$scratch/video.log"
  "$app" "$file" >"$log" 2>&1 &
  pid=$!
  video_export_asks_and_leaves_nothing
  screenshot "$screenshot" || true
  report_run
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$close_window" "$file" "$picture" "$screenshot" "$scratch"
