#!/usr/bin/env bash
# Starts the application on a virtual display with FILE and one saved preset, "Bass", opens the
# preset list from the Custom EQ page's "load" button and works it with the keyboard and the mouse
# as on any desktop list: Down and F2 rename the preset to the name typed, Return saving it; the
# row's "Rename" button renames it again; the Delete key asks first and Escape, or Return (the
# question's default is the harmless answer), keeps it; the row's
# "Delete" button and "Yes, Delete now" remove its file; Escape closes the list. Then the page's
# "save" button asks for a name ("Save Equalizer Settings"), and Escape closes the question with a
# name typed and saves nothing. The list with its highlighted row is drawn into SCREENSHOT.
#   presets-under-xvfb.sh APP FILE SCREENSHOT SCRATCH
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" screenshot="$3" scratch="$4"

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool ffmpeg

# The preset list, the one row's buttons, and the name prompt or the question whether to delete
# over it, asked once the preset is renamed "Bright".
list_shown() { tree_has "Load Preset"; }
name_prompt_shown() { tree_has "Enter Name"; }
name_prompt_takes_keys() { name_prompt_shown && typing_goes_in; }
delete_question_shown() { tree_has "Are you sure you want to delete this preset:: 'Bright'?" && tree_has "Yes, Delete now"; }
prompt_shown() { name_prompt_shown || delete_question_shown; }
rename_clicked() { click_title Rename; }
delete_clicked() { click_title Delete; }
yes_delete_clicked() { click_title "Yes, Delete now"; }
# The Custom EQ page's "save" button, beside "load", and the question it opens.
save_clicked() { click_title save; }
save_question_shown() { tree_has "Save Equalizer Settings" && tree_has "Save your settings and import them later."; }
# The presets folder holds nothing. (A name taken is saved before its question goes.)
no_preset_saved() { [ -z "$(ls -A "$presets")" ]; }
# The preset's file holds the name $1.
preset_named() { grep -q "\"name\": \"$1\"" "$preset"; }

works_the_list() {
  if ! { click_title load; within 5 list_shown; }; then
    failure="the Custom EQ's \"load\" button did not open the preset list"
  elif ! { xdotool key Down; sleep 0.3; screenshot "$screenshot"; xdotool key F2; within 5 name_prompt_takes_keys; }; then
    failure="Down and F2 did not ask for the highlighted preset's new name"
  elif ! { xdotool type --delay 5 Air; xdotool key Return; within 5 preset_named Air; }; then
    failure="the name typed after F2 and Return did not reach the preset's file"
  elif ! { within 5 eval '! prompt_shown'; rename_clicked; within 5 name_prompt_takes_keys; }; then
    failure="the row's \"Rename\" button did not ask for a new name"
  elif ! { xdotool type --delay 5 Bright; xdotool key Return; within 5 preset_named Bright; }; then
    failure="the name typed after \"Rename\" did not reach the preset's file"
  elif ! { within 5 eval '! prompt_shown'; xdotool key Delete; within 5 delete_question_shown; }; then
    failure="the Delete key did not ask whether to delete the highlighted preset"
  elif ! { xdotool key Escape; within 5 eval '! prompt_shown'; [ -f "$preset" ] && list_shown; }; then
    failure="Escape did not close the question and keep the preset and the list"
  elif ! { sleep 0.5; xdotool key Delete; within 5 delete_question_shown; }; then
    failure="the Delete key did not ask again whether to delete the highlighted preset"
  elif ! { xdotool key Return; within 5 eval '! prompt_shown'; [ -f "$preset" ] && list_shown; }; then
    failure="Return on the question deleted the preset or closed the list"
  elif ! { delete_clicked; within 5 delete_question_shown; }; then
    failure="the row's \"Delete\" button did not ask whether to delete the preset"
  elif ! { yes_delete_clicked; within 5 eval '[ ! -e "$preset" ]'; }; then
    failure="\"Yes, Delete now\" did not remove the preset's file"
  elif ! { sleep 0.5; xdotool key Escape; within 5 eval '! list_shown'; }; then
    failure="Escape did not close the preset list"
  elif ! { sleep 0.5; save_clicked; within 5 save_question_shown; }; then
    failure="the Custom EQ's \"save\" button did not ask for the settings' name"
  elif ! { sleep 0.5; xdotool type --delay 5 Kept; xdotool key Escape; within 5 eval '! save_question_shown'; }; then
    failure="Escape did not close \"Save Equalizer Settings\""
  elif ! no_preset_saved; then
    failure="Escape on \"Save Equalizer Settings\" saved a preset: $(ls -A "$presets")"
  fi
  [ -z "$failure" ]
}

inside() {
  log="$scratch/app.log"
  failure=""
  presets="$HOME/Documents/Velmora Pro/presets"
  preset="$presets/BASS0000-0000-0000-0000-000000000000.preset"
  mkdir -p "$presets"
  printf '{"name": "Bass", "presets": []}\n' >"$preset"
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  wait_for_main_screen && sleep "$patience" && works_the_list
  stop_and_report "$pid" "$failure" "$log"
}

if [ "$inner" = 1 ]; then inside; exit; fi

mkdir -p "$(dirname "$screenshot")"
run_in_session "$scratch" "$0" "$app" "$file" "$screenshot" "$scratch"
