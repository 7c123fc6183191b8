# Sourced by the end-to-end scripts: runs a script again inside a virtual 1280x800 display with a
# private session bus and a scratch home, and offers the small waits and looks they share.

. "$(dirname "${BASH_SOURCE[0]}")/../support/require-tools.sh"

# How many times longer than usual every wait may take: sanitizer builds run the application several
# times slower (scripts/test sets it for them), and a machine with more runnable work than cores
# runs everything slower by about their ratio.
patience="${VELMORA_E2E_PATIENCE:-1}"
patience=$((patience * $(awk -v cores="$(nproc)" '{ f = int($1 / cores + 0.999); print (f > 1 ? f : 1) }' /proc/loadavg)))
# How many seconds (times the patience) a start of the application may take: a loaded machine
# starting many programs at once makes it slow.
startup=40

# Waits at most $1 seconds (times the patience) until the command that follows succeeds.
within() {
  local deadline=$((SECONDS + $1 * patience))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Writes the whole display to the PNG $1.
screenshot() {
  ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 1280x800 -i "$DISPLAY" -frames:v 1 "$1"
}

# Succeeds when the display's pixel at $1,$2 is (nearly) white.
white_at() {
  local rgb
  rgb=$(ffmpeg -v error -f x11grab -draw_mouse 0 -video_size 1x1 -i "$DISPLAY+$1,$2" -frames:v 1 \
          -f rawvideo -pix_fmt rgb24 - 2>/dev/null | od -An -tu1)
  awk -v rgb="$rgb" 'BEGIN { n = split(rgb, c, " "); exit !(n == 3 && c[1] > 235 && c[2] > 235 && c[3] > 235) }'
}

# Succeeds when the $3×$4 area of the display at $1,$2 holds a (nearly) white pixel: a title
# drawn in white.
white_within() {
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size "$3x$4" -i "$DISPLAY+$1,$2" -frames:v 1 \
    -f rawvideo -pix_fmt gray - 2>/dev/null | od -An -v -tu1 | awk '{ for (i = 1; i <= NF; i++) if ($i > 235) found = 1 }
    END { exit !found }'
}

# Succeeds when the display's pixel at $1,$2 is within $6 (12 unless given) of the colour $3 $4 $5
# (red, green, blue).
colour_near() {
  local rgb
  rgb=$(ffmpeg -v error -f x11grab -draw_mouse 0 -video_size 1x1 -i "$DISPLAY+$1,$2" -frames:v 1 \
          -f rawvideo -pix_fmt rgb24 - 2>/dev/null | od -An -tu1)
  awk -v rgb="$rgb" -v r="$3" -v g="$4" -v b="$5" -v t="${6:-12}" 'function near(x, y) { return x - y <= t && y - x <= t }
    BEGIN { n = split(rgb, c, " "); exit !(n == 3 && near(c[1], r) && near(c[2], g) && near(c[3], b)) }'
}

# Ends the application with process id $1; then succeeds when the failure's reason $2 is empty, or
# prints it with the end of the application's log $3 and fails.
stop_and_report() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  [ -z "$2" ] && return 0
  echo "$2"
  echo "--- application log"
  tail -n 40 "$3"
  return 1
}

# The end of one run of the application in a walk of several: stops it when it still runs as $pid
# (stop_and_report), else (it has ended, $pid is empty) prints the failure's reason $failure with
# the end of its log $log and fails; succeeds when there is no failure.
report_run() {
  if [ -n "$pid" ]; then
    stop_and_report "$pid" "$failure" "$log"
  elif [ -n "$failure" ]; then
    echo "$failure"
    echo "--- application log"
    tail -n 40 "$log"
    return 1
  fi
}

# The pointer moves and then clicks: the X server takes the two in order. (xdotool's --sync waits
# until it sees the pointer move, which holds a second click at the same place back for a second
# or, on a loaded machine, far longer.)
click() { xdotool mousemove "$1" "$2" click 1; }

# The application lists its window's views (class, title, tool tip, frame, state) in
# $VELMORA_VIEW_TREE, which run_in_session sets, each time a request file appears beside it. The
# window fills the 1280x800 display at its top left, so a view's window points are the display's.
views_tool="$(dirname "${BASH_SOURCE[0]}")/tools/views.py"
# Asks for a fresh list and waits until it is written; fails when no answer comes.
view_tree_written() {
  rm -f "$VELMORA_VIEW_TREE"
  : >"$VELMORA_VIEW_TREE.request"
  within 5 test -e "$VELMORA_VIEW_TREE"
}
# Asks tools/views.py QUESTION [NAME] about a fresh list of the views.
views() { view_tree_written && /usr/bin/python3 "$views_tool" "$VELMORA_VIEW_TREE" "$@"; }
# Succeeds when a view titled $1 (or with $1 as its tool tip) is in front: shown, and a click at it
# reaches it.
tree_has() { views has "$1"; }
# Succeeds when the switch so named in front is on.
switch_on() { views on "$1"; }
# Succeeds when a view in front takes the keys typed: a question's text field holds the focus only
# once the question has appeared.
typing_goes_in() { views focused; }
# The centre "x y" of the view so named in front.
centre_of() { views centre "$1"; }
# Clicks the centre of the view so named in front; fails, printing the names in front, when there
# is none.
click_title() {
  local at
  at=$(views centre "$1") || { echo "$at"; return 1; }
  click $at
}

# The screens the walks go through, known by the titles they show. The steps below read the
# application's log from $log and leave the reason of a failed step in $failure.
log_has() { grep -qF "$1" "$log"; }
tutorial_shown() { tree_has "Got it"; }
export_sheet_shown() { tree_has "Select your export format"; }
quality_menu_shown() { tree_has "MP3 Quality" && ! export_sheet_shown; }
sample_rate_menu_shown() { tree_has "Sample Rate" && ! quality_menu_shown; }
after_export_screen_shown() { tree_has "Audio Successfully Generated!"; }
# The question whether to quit, asked when the window is closed while work runs, and its answers.
quit_question_shown() { tree_has Quit; }
question_cancel_clicked() { click_title Cancel; }
question_quit_clicked() { click_title Quit; }
# The main screen's buttons drawn as icons, which show no title: the menu at its top left, import
# and export at its top right.
menu_button_clicked() { click 52 48; }
import_button_clicked() { click 1176 48; }
export_button_centre="1228 48"
export_button_clicked() { click $export_button_centre; }
video_screen_shown() { tree_has "Video Successfully Generated!"; }
# A screen that comes in where an overlay was (the screen after an export, the question whether to
# quit asked during one) takes no click for its first 0.4 s: once it is seen, a click waits that long.
settle_new_screen() { sleep 0.5; }
# The export sheet's row "Export as $1": M4A, MP3, WAV, Reel or Video.
export_row_clicked() { click_title "Export as $1"; }
# The import screen, its "Import File" row and its cancel button.
import_screen_shown() { tree_has "Import Audio" && tree_has "Import File"; }
import_file_clicked() { click_title "Import File"; }
import_cancel_clicked() { click_title Cancel; }
# The file dialog the import screen opens is the application's second visible window, titled
# "Open". Keys reach the dialog only once it holds the keyboard focus, which on a slow run (a
# sanitizer build) comes a while after it shows.
dialog_shown() { xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; }
dialog_focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = Open ]; }

# Waits until the file given on the command line is loaded and the one-time tutorial shows over it.
wait_for_tutorial() {
  if ! within "$startup" log_has "Finished setting up audio player"; then
    failure="the file given on the command line was not loaded"
  elif ! within 10 tutorial_shown; then
    failure="the one-time tutorial was not shown on the first start in a fresh home"
  fi
  [ -z "$failure" ]
}

# Waits as wait_for_tutorial does and dismisses the tutorial.
wait_for_main_screen() {
  wait_for_tutorial || return 1
  { click_title "Got it"; within 5 eval '! tutorial_shown'; } || failure="the tutorial did not go away"
  [ -z "$failure" ]
}

# Clicks the export button and the menus after it through to a standard-quality 44.1 kHz MP3 and
# waits until the log has $1 ("Output: ", the MP3 written, unless given) for at most $2 seconds (40).
export_standard_mp3() {
  local awaited="${1:-Output: }" seconds="${2:-40}"
  if ! { export_button_clicked; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked MP3; within 5 quality_menu_shown; }; then
    failure="\"Export as MP3\" did not ask for the quality"
  elif ! { click_title "Standard MP3 (128 Kpbs)"; within 5 sample_rate_menu_shown; }; then
    failure="\"Standard MP3 (128 Kpbs)\" did not ask for the sample rate"
  elif ! { click_title "44.1 Khz"; within "$seconds" log_has "$awaited"; }; then
    failure="the log did not show \"$awaited\" after \"44.1 Khz\""
  fi
  [ -z "$failure" ]
}

# Clicks through to a standard-quality 44.1 kHz MP3 as export_standard_mp3 does and waits until
# the screen shown after the export appears.
export_mp3_to_after_export_screen() {
  export_standard_mp3 || return 1
  { within 5 after_export_screen_shown && settle_new_screen; } || failure="the after-export screen did not appear"
  [ -z "$failure" ]
}

# A walk: the application started on $file with its log in $scratch/app.log, the steps given as a
# command (they set $failure), and the report, whose status is the walk's.
walk() {
  log="$scratch/app.log"
  failure=""
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  "$@"
  stop_and_report "$pid" "$failure" "$log"
}

# The picture dialog that "Choose Picture" opens on the picture and span screens. Keys reach
# the dialog only once it holds the keyboard focus, which on a slow run (a sanitizer build) comes a
# while after it shows.
picture_dialog_shown() { xdotool search --onlyvisible --name '^Choose a Picture$' >/dev/null 2>&1; }
picture_dialog_focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "Choose a Picture" ]; }

# Clicks "Choose Picture", types $picture into its dialog and waits until the screen has taken it.
choose_picture() {
  if ! { click_title "Choose Picture"; within 10 picture_dialog_shown && within 10 picture_dialog_focused; }; then
    failure="\"Choose Picture\" did not open the picture dialog"
  elif ! { xdotool type --delay 5 "$picture"; xdotool key Return; within 30 log_has "resull: "; }; then
    failure="the picture typed into the dialog was not taken"
  fi
  [ -z "$failure" ]
}

# The after-export screen's "Save to Files" and the folder dialog it opens, titled "Export".
save_to_files_clicked() { click_title "Save to Files"; }
folder_dialog() { xdotool search --onlyvisible --name '^Export$' 2>/dev/null | head -n 1; }
folder_dialog_shown() { [ -n "$(folder_dialog)" ]; }
folder_dialog_focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = Export ]; }

# Clicks the export button, "Export as Video", chooses $picture on the picture screen and clicks
# its "Export"; waits until the video maker has begun.
picture_screen_shown() { tree_has "Choose a picture for your video" && ! span_screen_shown; }
# The span screen "Export as Reel" opens: the picture's and the span's.
span_screen_shown() { tree_has "Choose Picture" && tree_has "Fade In"; }
start_video_export() {
  if ! { export_button_clicked; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked Video; within 5 picture_screen_shown; }; then
    failure="\"Export as Video\" did not open the picture screen"
  elif ! choose_picture; then
    :
  elif ! { sleep "$patience"; click_title Export; within 60 log_has "Incoming animation count"; }; then
    failure="the video was not begun after \"Export\""
  fi
  [ -z "$failure" ]
}

# A sound server of the walk's own: PulseAudio with a null sink, in SCRATCH/sound, reachable
# through PULSE_SERVER, so that the application plays as on a desktop (a new stream may take a while
# before its first block) and the walk can listen to what it plays. Fails when it does not start.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/test-services.sh"
start_sound_server() {
  unset PULSE_SERVER
  VELMORA_SERVICES_DIR="$1/sound" start_pulseaudio 2>/dev/null
  [ -n "${PULSE_SERVER:-}" ]
}
stop_sound_server() { stop_pulseaudio; }

# A walk that listens to what the application plays: a sound server of its own, the application
# started on $file, the steps given as a command (they set $failure), a screenshot into $screenshot
# and the report. Its status is stop_and_report's, or 2 when the sound server does not start.
listened_walk() {
  log="$scratch/app.log"
  failure=""
  if ! start_sound_server "$scratch"; then
    echo "the sound server did not start"
    return 2
  fi
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  "$@"
  screenshot "$screenshot" || true
  stop_and_report "$pid" "$failure" "$log"
  local status=$?
  stop_sound_server
  return "$status"
}

# The loudest sample of what the sound server plays over the next half second, in percent of full
# scale; nothing when it cannot be listened to.
loudest_heard() {
  timeout 3 parec -d velmora_null.monitor --raw --format=s16le --rate=44100 --channels=2 2>/dev/null |
    head -c 88200 | od -An -v -td2 |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v; n++ } }
         END { if (n >= 44100) printf "%d\n", m * 100 / 32768 }'
}
sound_heard() { local peak; peak=$(loudest_heard); [ -n "$peak" ] && [ "$peak" -ge 1 ]; }
silence_heard() { local peak; peak=$(loudest_heard); [ -n "$peak" ] && [ "$peak" -lt 1 ]; }

# Runs SCRIPT --inside ARGS... on a fresh virtual display and session bus, with HOME and the XDG
# folders inside SCRATCH and the onboarding and the promotions marked as seen, so the application
# opens on its main screen with nothing over it. Documents are "$HOME/Documents".
#   run_in_session SCRATCH SCRIPT ARGS...
run_in_session() {
  local scratch="$1" script="$2"
  shift 2
  mkdir -p "$scratch/home" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_DOCUMENTS_DIR="$HOME/Documents"
  mkdir -p "$scratch/views"
  export VELMORA_VIEW_TREE="$scratch/views/tree.jsonl"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  mkdir -p "$XDG_CONFIG_HOME/velmora-pro"
  echo '{"DidShowIntro": true, "OVGlintora1DidShowCount": 1, "OVGlintora2DidShowCount": 1}' \
    >"$XDG_CONFIG_HOME/velmora-pro/defaults.json"
  # Generous: a loaded machine takes well over a minute for the longest session.
  timeout $((180 * patience)) "$(dirname "${BASH_SOURCE[0]}")/../support/virtual-display.sh" \
    dbus-run-session -- "$script" --inside "$@"
}
