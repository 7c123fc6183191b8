#!/usr/bin/env bash
# Starts the application on a virtual display with FILE and works it with Tab: on the one-time
# tutorial a Tab rings its "Got it" and Space takes the tutorial away; then the first Tab rings
# a control of the main screen in the focus ring's colour (none is ringed before), the next moves
# the ring on and Shift+Tab brings it back; Tabs bring it to the export button, whose Return opens
# the export menu, with no ring left on the main screen behind it; there a Tab rings its first row,
# a second Tab the next, and Space takes it ("Export as MP3" asks for the quality, in the menu of
# three rows the walks know from the two-row menus that follow). The display is drawn into
# SCREENSHOT with the menu's row ringed. Clicked on to the end of the export, the screen after it
# is worked with Tab too: Tabs bring the ring to its "Save to Files", whose Space opens the folder
# dialog.
#   keyboard-focus-under-xvfb.sh APP FILE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" screenshot="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

# The box "left top right bottom" of the display's pixels in the focus ring's colour, or nothing
# when there are too few of them for a ring.
ring_box() {
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size 1280x800 -i "$DISPLAY" -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 - 2>/dev/null | od -An -v -tu1 -w3 |
    awk 'function near(x, y) { return x - y <= 14 && y - x <= 14 }
      near($1, 255) && near($2, 176) && near($3, 32) {
        i = NR - 1; x = i % 1280; y = int(i / 1280)
        if (!n++) { l = r = x; t = b = y }
        if (x < l) l = x; if (x > r) r = x; if (y < t) t = y; if (y > b) b = y
      }
      END { if (n >= 40) print l, t, r, b }'
}
ring_box_is() { [ "$(ring_box)" = "$1" ]; }
ring_shown_other_than() { local box; box=$(ring_box); [ -n "$box" ] && [ "$box" != "$1" ]; }
# Whether the ring's box holds the display point $2,$3 ($1 the box).
box_holds() {
  local l t r b
  read -r l t r b <<<"$1"
  [ -n "$b" ] && [ "$l" -le "$2" ] && [ "$2" -le "$r" ] && [ "$t" -le "$3" ] && [ "$3" -le "$b" ]
}

# Tabs until the ring holds the display point $1,$2 (at most 40); leaves the ring's box in $box.
tab_to() {
  local tabs=0
  box=$(ring_box)
  while ! box_holds "$box" "$1" "$2" && [ "$tabs" -lt 40 ]; do
    xdotool key Tab
    within 5 ring_shown_other_than "$box" || break
    box=$(ring_box)
    tabs=$((tabs + 1))
  done
  box_holds "$box" "$1" "$2"
}

# The tutorial's "Got it" takes Tab and Space.
tutorial_by_keys() {
  if ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the file given on the command line was not loaded"
  elif ! within 10 tutorial_shown; then
    failure="the one-time tutorial was not shown on the first start in a fresh home"
  elif ! { xdotool key Tab; within 5 ring_shown_other_than ""; tab_to $(centre_of "Got it"); }; then
    failure="Tab did not bring the ring to the tutorial's \"Got it\" (the ring is at $box)"
  elif ! { xdotool key space; within 5 eval '! tutorial_shown'; }; then
    failure="Space on the ringed \"Got it\" did not take the tutorial away"
  fi
  [ -z "$failure" ]
}

# Clicked on through the quality and rate menus to the screen after the export, whose "Save to
# Files" Tab reaches and Space presses.
after_export_by_keys() {
  if ! { click_title "Standard MP3 (128 Kpbs)"; within 5 sample_rate_menu_shown; }; then
    failure="\"Standard MP3 (128 Kpbs)\" did not ask for the sample rate"
  elif ! { click_title "44.1 Khz"; within 40 after_export_screen_shown; }; then
    failure="the after-export screen did not appear after \"44.1 Khz\""
  elif ! { sleep "$patience"; xdotool key Tab; within 5 ring_shown_other_than ""; tab_to $(centre_of "Save to Files"); }; then
    failure="Tab did not bring the ring to the after-export screen's \"Save to Files\" (the ring is at $box)"
  elif ! { xdotool key space; within 10 folder_dialog_shown; }; then
    failure="Space on the ringed \"Save to Files\" did not open the folder dialog"
  fi
  [ -z "$failure" ]
}

tab_walk() {
  local first second box
  if ! tutorial_by_keys; then
    :
  elif ! { sleep "$patience"; [ -z "$(ring_box)" ]; }; then
    failure="the focus ring's colour was on the display before any Tab, at $(ring_box)"
  elif ! { xdotool key Tab; within 5 ring_shown_other_than ""; }; then
    failure="Tab ringed no control of the main screen"
  elif ! { first=$(ring_box); xdotool key Tab; within 5 ring_shown_other_than "$first"; }; then
    failure="a second Tab did not move the ring on from $first"
  elif ! { second=$(ring_box); xdotool key shift+Tab; within 5 ring_box_is "$first"; }; then
    failure="Shift+Tab did not bring the ring back from $second to $first"
  fi
  [ -z "$failure" ] || return 1
  if ! tab_to $export_button_centre; then
    failure="Tab did not bring the ring to the export button (it rests at $box)"
  elif ! { xdotool key Return; within 5 export_sheet_shown; }; then
    failure="Return on the ringed export button did not open the export menu"
  elif ! { sleep 0.5; [ -z "$(ring_box)" ]; }; then
    failure="the ring stayed on the main screen behind the export menu"
  elif ! { xdotool key Tab; within 5 ring_shown_other_than ""; box=$(ring_box); box_holds "$box" $(centre_of "Export as M4A"); }; then
    failure="Tab on the export menu did not ring its first row (the ring is at $box)"
  elif ! { first=$box; xdotool key Tab; within 5 ring_shown_other_than "$first"; box=$(ring_box); box_holds "$box" $(centre_of "Export as MP3"); }; then
    failure="a second Tab on the export menu did not ring \"Export as MP3\" (the ring is at $box)"
  elif ! { screenshot "$screenshot"; xdotool key space; within 10 quality_menu_shown; }; then
    failure="Space on the ringed \"Export as MP3\" did not ask for the quality"
  fi
  [ -z "$failure" ] && after_export_by_keys
}
inside() { walk tab_walk; }

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$screenshot" "$scratch"
