#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, exports a standard-quality 44.1 kHz MP3
# through the export menu as a person would, then saves it twice with "Save to Files" into FOLDER,
# typing the folder into the dialog each time. After each save the screen's confirmation covers the
# button under it and stays over a second and a half; the walk finds it in a recording of the
# display (kept as SCREENSHOT-1.png, SCREENSHOT-2.png) and looks for its second line, which says
# where the file went. The MP3 lands in SCRATCH/home/Documents/"Velmora Pro".
#   save-to-files-under-xvfb.sh APP FILE FOLDER SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" folder="$3" screenshot="$4" scratch="$5"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

# The picture $1 cropped to the $4×$5 area at $2,$3, as raw pixels of the format $6.
cropped() { ffmpeg -v error -i "$1" -vf "crop=$4:$5:$2:$3" -f rawvideo -pix_fmt "$6" - 2>/dev/null | od -An -v -tu1; }
# Whether the picture $1 shows the confirmation: an opaque dark grey box over the middle of the
# screen (nothing of the "Save to Files" button's blue under it shows through), and white text
# below its line "Your File is Saved!", the line that says where the file went.
confirmation_in() {
  cropped "$1" 545 340 1 1 rgb24 | awk '{ exit !($1 < 40 && $2 < 40 && $3 < 40 && $3 - $1 < 8) }'
}
where_in() { cropped "$1" 540 408 200 32 gray | awk '{ for (i = 1; i <= NF; i++) if ($i > 200) found = 1 } END { exit !found }'; }

# The display is recorded from before the save until well after it, ten pictures a second into
# $1-NNN.png, so that a loaded machine cannot miss the confirmation.
record_display() {
  ffmpeg -v error -y -f x11grab -draw_mouse 0 -framerate 10 -video_size 1280x800 -i "$DISPLAY" \
    -t $((5 * patience)) "$1-%03d.png" &
  recorder=$!
}
# Keeps as $2 the first recorded picture $1-NNN.png that shows the confirmation, preferring one
# that also shows where the file went, and counts in $shown_for the pictures that show it; fails
# when none shows the confirmation.
keep_confirmation() {
  local picture found="" says_where=""
  wait "$recorder"
  shown_for=0
  for picture in "$1"-[0-9][0-9][0-9].png; do
    [ -e "$picture" ] && confirmation_in "$picture" || continue
    shown_for=$((shown_for + 1))
    [ -n "$found" ] || found=$picture
    if [ -z "$says_where" ] && where_in "$picture"; then found=$picture says_where=1; fi
  done
  [ -n "$found" ] && cp "$found" "$2"
  rm -f "$1"-[0-9][0-9][0-9].png
  [ -n "$found" ]
}

# Saves the exported file into $folder through the folder dialog and looks at the confirmation
# (kept as $screenshot-$1.png); $1 counts the saves.
save_into_folder() {
  local saves_before shot="$screenshot-$1.png" frames="$scratch/confirmation-$1"
  saves_before=$(grep -c "Saved to Files: " "$log")
  if ! { save_to_files_clicked; within 10 folder_dialog_shown && within 10 folder_dialog_focused; }; then
    failure="\"Save to Files\" did not open the folder dialog (save $1)"
  elif ! { xdotool type --delay 5 "$folder"; record_display "$frames"; xdotool key Return;
           within 15 eval '[ "$(grep -c "Saved to Files: " "$log")" -gt "$saves_before" ]'; }; then
    failure="the folder typed into the dialog was not saved into (save $1)"
  elif ! keep_confirmation "$frames" "$shot"; then
    failure="no confirmation (an opaque box over the button) was shown after save $1"
  # It stays three seconds, of which a loaded machine may paint noticeably less; a second alone
  # would be too short however it is painted.
  elif [ "$shown_for" -lt 15 ]; then
    failure="the confirmation of save $1 showed for $shown_for tenths of a second, too short to be read"
  elif ! where_in "$shot"; then
    failure="the confirmation of save $1 does not say where the file went"
  fi
  # Once it is gone, the next click reaches the button under it.
  within 10 colour_near 545 340 50 123 246 20
  [ -z "$failure" ]
}

inside() { walk eval 'wait_for_main_screen && export_mp3_to_after_export_screen && save_into_folder 1 && save_into_folder 2'; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$folder" "$screenshot" "$scratch"
