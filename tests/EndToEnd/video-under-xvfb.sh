#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded and dismisses the
# one-time tutorial, then clicks as a person would through the export menu's "Export as Video" to
# the picture screen, chooses PICTURE in its file dialog, exports, waits until the video is made,
# starts it with the play button of the screen shown after it, pauses it with Space, steps it on and
# back with Right and Left and plays it on with Space, pauses it and plays it on with the play
# button, clicks its time slider's track to move it on, and takes a screenshot while it plays. The
# application plays on a sound server of the walk's own, which the walk listens to. The video lands
# in SCRATCH/home/Documents/"Velmora Pro".
#   video-under-xvfb.sh APP FILE PICTURE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" picture="$3" screenshot="$4" scratch="$5"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg ffprobe cmp pulseaudio parec

# The video screen beside its buttons: a 4:3 video 916 points wide from the top left, its player's
# bar along its bottom edge with the play button first and the elapsed time after it.
play_button() { click 40 737; }
elapsed_time() { ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 56x30 -i "$DISPLAY+60,722" -frames:v 1 "$1"; }
picture_shown() { ! colour_near 478 300 0 0 0 40; }                        # not the black of no picture
# The time slider's thumb (28 points round) runs with the time from 132 to 856 along the bar's
# middle at 737; the row at 728 crosses the thumb above the track, and nothing else there is white.
thumb_x() {
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size 1280x800 -i "$DISPLAY" -frames:v 1 \
    -vf crop=756:1:116:728 -f rawvideo -pix_fmt gray - 2>/dev/null | od -An -v -tu1 |
    awk '{ for (i = 1; i <= NF; i++) { if ($i > 235) { sum += x; n++ } x++ } } END { if (n) printf "%d\n", 116 + sum / n }'
}
# The time the thumb shows, in seconds of the video ($duration long).
shown_time() {
  local x
  x=$(thumb_x)
  [ -n "$x" ] && awk -v x="$x" -v d="$duration" 'BEGIN { printf "%.2f\n", (x - 132) / 724 * d }'
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && a >= b) }'; }
shown_from() { at_least "$(shown_time)" "$1"; }
between() { at_least "$1" "$2" && at_least "$3" "$1"; }

export_video() {
  if ! { export_button_clicked; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked Video; within 5 picture_screen_shown; }; then
    failure="\"Export as Video\" did not open the picture screen"
  elif ! choose_picture; then
    :
  elif ! { sleep "$patience"; click_title Export; within 90 log_has "Generated video"; }; then
    failure="no video was made after \"Export\""
  elif ! { within 10 video_screen_shown && settle_new_screen; }; then
    failure="the video's after-export screen did not appear"
  fi
  [ -z "$failure" ]
}

elapsed_time_moved() {
  elapsed_time "$scratch/elapsed-playing.png" && ! cmp -s "$scratch/elapsed-before.png" "$scratch/elapsed-playing.png"
}

# The play button starts the video: the elapsed time moves on (a loaded machine may take a while
# to show its first second) and its picture shows.
play_video() {
  elapsed_time "$scratch/elapsed-before.png"
  play_button
  if ! within 6 elapsed_time_moved; then
    failure="the video did not play after a click on its play button"
  elif ! picture_shown; then
    failure="the after-export screen shows no picture of the video"
  fi
  [ -z "$failure" ]
}

# The play button pauses the video where it is, and plays it on from there; a click on the time
# slider's track moves the video there and it plays on. (A look at the thumb takes a while on a
# loaded machine: each is compared with one taken before the click.)
pause_play_and_seek() {
  local before paused resumed target
  if ! within 20 shown_from 5; then
    failure="the video did not play on to 5 s (the thumb shows $(shown_time) s)"
  elif ! { before=$(shown_time); play_button; sleep 0.5; paused=$(shown_time); at_least "$paused" "$before"; }; then
    failure="the pause button took the video from $before s back to ${paused:-an unknown time} s"
  elif ! { sleep 1.5; [ "$(shown_time)" = "$paused" ]; }; then
    failure="the video went on from $paused s to $(shown_time) s after the pause button"
  elif ! within 5 silence_heard; then
    failure="the sound went on after the pause button"
  elif ! { play_button; resumed=$(shown_time); at_least "$resumed" "$paused"; }; then
    failure="the play button started the video again at ${resumed:-an unknown time} s, not at $paused s"
  elif ! within 5 shown_from "$(awk -v p="$paused" 'BEGIN { print p + 1 }')"; then
    failure="the video did not play on from $paused s (the thumb shows $(shown_time) s)"
  elif ! within 8 sound_heard; then
    failure="no sound was heard once the video played on"
  fi
  [ -z "$failure" ] || return 1
  # Three quarters along the track.
  target=$(awk -v d="$duration" 'BEGIN { printf "%.2f\n", 0.75 * d }')
  click 675 737
  sleep 0.5
  resumed=$(shown_time)
  if ! between "$resumed" "$(awk -v t="$target" 'BEGIN { print t - 0.3 }')" "$(awk -v t="$target" 'BEGIN { print t + 5 }')"; then
    failure="a click three quarters along the track moved the video to ${resumed:-an unknown time} s, not $target s"
  elif ! within 5 shown_from "$(awk -v t="$resumed" 'BEGIN { print t + 0.5 }')"; then
    failure="the video did not play on from $resumed s after the click on the track"
  fi
  [ -z "$failure" ]
}

# The thumb shows the same time twice, a second apart.
thumb_still() { local at; at=$(shown_time); sleep 1; [ -n "$at" ] && [ "$(shown_time)" = "$at" ]; }
# The thumb shows a time within a second of $1.
shown_near() { between "$(shown_time)" "$(awk -v t="$1" 'BEGIN { print t - 1 }')" "$(awk -v t="$1" 'BEGIN { print t + 1 }')"; }
# Presses the key $1 until the command that follows succeeds, at most three times, each waited for
# $2 seconds: a press a loaded machine lost is made again, one it took is seen before the next.
key_until() {
  local key="$1" seconds="$2" _
  shift 2
  for _ in 1 2 3; do
    xdotool key "$key"
    within "$seconds" "$@" && return 0
  done
  return 1
}

# The keys work the player as its buttons do: Space pauses it and plays it on, Left and Right move
# it back and on by 5 s.
keys_pause_step_and_play() {
  local paused
  if ! within 20 shown_from 7; then
    failure="the video did not play on to 7 s (the thumb shows $(shown_time) s)"
  elif ! key_until space 3 thumb_still; then
    failure="Space did not pause the video (the thumb moves on at $(shown_time) s)"
  elif ! { paused=$(shown_time); key_until Right 3 shown_near "$(awk -v p="$paused" 'BEGIN { print p + 5 }')"; }; then
    failure="Right took the paused video from $paused s to $(shown_time) s, not 5 s on"
  elif ! key_until Left 3 shown_near "$paused"; then
    failure="Left took the video to $(shown_time) s, not back to $paused s"
  elif ! key_until Left 3 shown_near "$(awk -v p="$paused" 'BEGIN { print p - 5 }')"; then
    failure="a second Left took the video to $(shown_time) s, not 5 s before $paused s"
  elif ! key_until space 3 eval '! thumb_still'; then
    failure="Space did not play the video on from $(shown_time) s"
  fi
  [ -z "$failure" ]
}

video_length() {
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$HOME/Documents/Velmora Pro/Velmora.m4v")
}
video_walk() {
  wait_for_main_screen && export_video && play_video && video_length && keys_pause_step_and_play &&
    pause_play_and_seek
}
inside() { listened_walk video_walk; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$picture" "$screenshot" "$scratch"
