#!/usr/bin/env bash
# Starts the application on a virtual display with FILE, exports a standard-quality 44.1 kHz MP3
# through the export menu as a person would, then saves it twice with "Save to Files" into FOLDER,
# typing the folder into the dialog each time. After each save the walk catches the screen's
# confirmation in a screenshot (SCREENSHOT-1.png, SCREENSHOT-2.png) and looks for its second line,
# which says where the file went. The MP3 lands in SCRATCH/home/Documents/"Velmora Pro".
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
# The confirmation, caught in the screenshot $1 once it is fully shown: a dark box over the middle
# of the screen, the "Save to Files" button's blue under it (darkened to about 12,30,59).
confirmation_caught() {
  screenshot "$1" &&
    cropped "$1" 545 340 1 1 rgb24 | awk '{ exit !($1 < 40 && $2 > 10 && $2 < 55 && $3 > 35 && $3 < 85) }'
}
# Whether the box in the screenshot $1 holds white text below its line "Your File is Saved!": the
# line that says where the file went. The box may still be fading in when it is caught (it shows
# for a second), so its text counts from about half its full brightness, as the box itself does,
# and the box is caught again while it is not yet seen.
where_shown() { cropped "$1" 540 408 200 32 gray | awk '{ for (i = 1; i <= NF; i++) if ($i > 140) found = 1 } END { exit !found }'; }

# Saves the exported file into $folder through the folder dialog and looks at the confirmation
# (in the screenshot $screenshot-$1.png); $1 counts the saves.
save_into_folder() {
  local saves_before shot="$screenshot-$1.png"
  saves_before=$(grep -c "Saved to Files: " "$log")
  if ! { save_to_files_clicked; within 10 folder_dialog_shown && within 10 folder_dialog_focused; }; then
    failure="\"Save to Files\" did not open the folder dialog (save $1)"
  elif ! { xdotool type --delay 5 "$folder"; xdotool key Return;
           within 15 eval '[ "$(grep -c "Saved to Files: " "$log")" -gt "$saves_before" ]'; }; then
    failure="the folder typed into the dialog was not saved into (save $1)"
  elif ! within 5 confirmation_caught "$shot"; then
    failure="no confirmation was shown after save $1"
  elif ! within 3 eval 'confirmation_caught "$shot" && where_shown "$shot"'; then
    failure="the confirmation of save $1 does not say where the file went"
  fi
  # The confirmation goes by itself, and the next click reaches the button under it.
  within 10 colour_near 545 340 50 123 246 20
  [ -z "$failure" ]
}

inside() { walk eval 'wait_for_main_screen && export_mp3_to_after_export_screen && save_into_folder 1 && save_into_folder 2'; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$folder" "$screenshot" "$scratch"
