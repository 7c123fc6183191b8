#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, waits until it is loaded and dismisses the
# one-time tutorial, then clicks as a person would through the export menu's "Export as Reel" to the
# span screen, plays its preview, pauses it and plays it on with its play button, chooses PICTURE in
# its file dialog, exports and waits until the video is made. On the screen shown after it,
# "Transcribe to Text" opens the transcription screen; its language button opens the language
# picker, Escape closes the picker and leaves the screen, a second Escape closes the screen and
# the after-export screen is back, of which a screenshot is taken. The application plays on a sound
# server of the walk's own, which the walk listens to.
# The video lands in SCRATCH/home/Documents/"Velmora Pro".
#   reel-under-xvfb.sh APP FILE PICTURE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" picture="$3" screenshot="$4" scratch="$5"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg cmp pulseaudio parec

# The span screen's transport row: the preview's play button at 668,373 and, at the row's right
# end, the time: the play position while the preview plays, the span's length while it rests.
# grab_row NAME keeps both, as seen at one moment, in NAME-button.png and NAME-time.png.
preview_button() { click 668 373; }
grab_row() {
  ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 1280x800 -i "$DISPLAY" -frames:v 1 \
    -filter_complex "split[a][b];[a]crop=44:44:646:351[button];[b]crop=80:20:836:363[time]" \
    -map "[button]" -frames:v 1 "$scratch/$1-button.png" -map "[time]" -frames:v 1 "$scratch/$1-time.png"
}
same() { cmp -s "$scratch/$1.png" "$scratch/$2.png"; }
span_end_reached() { log_has "Stopping player as 15 second mark is reached"; }
moved_on_from() { grab_row now && ! same now-time "$1-time"; }
paused_at_rest() { grab_row now && same now-button rest-button && same now-time rest-time; }

# The preview plays from the tap on, with the pause glyph on its button; a tap pauses it (the span's
# length shows again) and the next plays on from there, not from the span's start or its end. (A
# look at the screen takes a while on a loaded machine: the preview is paused and played on soon.)
preview_pauses_and_plays_on() {
  grab_row rest
  preview_button
  sleep 0.3
  grab_row tapped
  if same tapped-button rest-button; then
    failure="the preview's button showed the play glyph after a tap on it"
  elif same tapped-time rest-time; then
    failure="the preview showed the span's length, not its play position, after a tap on play"
  elif ! within 8 moved_on_from tapped; then
    failure="the preview's play position did not move on from the span's start"
  elif same now-button rest-button; then
    failure="the preview's button showed the play glyph while it played"
  fi
  [ -z "$failure" ] || return 1
  if ! { preview_button; within 2 paused_at_rest; }; then
    failure="a tap on the preview's pause button did not pause it"
  elif ! { preview_button; sleep 0.3; grab_row resumed; ! same resumed-time rest-time && ! same resumed-time tapped-time; }; then
    failure="a tap on play after the pause did not play on from where the preview paused"
  elif ! { sleep 1; grab_row later; ! same later-button rest-button && ! same later-time rest-time; }; then
    failure="the preview stopped again after playing on"
  elif span_end_reached; then
    failure="the preview stopped at the span's end it had not reached"
  elif ! within 8 sound_heard; then
    failure="no sound was heard once the preview played on"
  elif ! { preview_button; within 2 paused_at_rest; }; then
    failure="a second tap on the preview's pause button did not pause it"
  elif ! within 5 silence_heard; then
    failure="the sound went on after the preview's pause button"
  fi
  [ -z "$failure" ]
}

export_reel() {
  if ! { export_button_clicked; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked Reel; within 5 span_screen_shown; }; then
    failure="\"Export as Reel\" did not open the span screen"
  elif ! preview_pauses_and_plays_on; then
    :
  elif ! choose_picture; then
    :
  elif ! { sleep "$patience"; click_title Export; within 90 log_has "Generated video"; }; then
    failure="no video was made after \"Export\""
  fi
  [ -z "$failure" ]
}

# The after-export screen's "Transcribe to Text", the transcription screen it opens, its language
# button (English unless another is chosen) and the language picker with its "Done".
transcribe_clicked() { click_title "Transcribe to Text"; }
transcription_screen_shown() { tree_has "Transcription Service" && tree_has "Transcribe Now!" && ! video_screen_shown; }
language_clicked() { click_title "Global English"; }
language_picker_shown() { tree_has Done; }

escape_closes_the_transcription() {
  if ! { transcribe_clicked; within 5 transcription_screen_shown; }; then
    failure="\"Transcribe to Text\" did not open the transcription screen"
  elif ! { sleep 0.5; language_clicked; within 5 language_picker_shown; }; then
    failure="the transcription screen's language button did not open the language picker"
  elif ! { xdotool key Escape; within 5 eval '! language_picker_shown' && sleep 0.5 && transcription_screen_shown; }; then
    failure="Escape did not close the language picker and leave the transcription screen"
  elif ! { xdotool key Escape; within 5 video_screen_shown && sleep 0.5 && video_screen_shown; }; then
    failure="a second Escape did not close the transcription screen back to the after-export screen"
  fi
  [ -z "$failure" ]
}

reel_walk() {
  if wait_for_main_screen && export_reel && ! { within 5 video_screen_shown && settle_new_screen; }; then
    failure="the video's after-export screen did not appear"
  elif [ -z "$failure" ]; then
    escape_closes_the_transcription
  fi
}
inside() { listened_walk reel_walk; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$picture" "$screenshot" "$scratch"
