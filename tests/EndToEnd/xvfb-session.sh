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

# Points of the main screen and of its centred menus on the 1280x800 display, which the window fills.
# The steps below read the application's log from $log and leave the reason of a failed step in
# $failure.
log_has() { grep -qF "$1" "$log"; }
tutorial_shown() { white_at 640 246; }                              # the headphones
export_sheet_shown() { white_at 560 551; }                          # the sheet's Cancel row
quality_menu_shown() { white_at 520 300 && ! export_sheet_shown; }  # taller than the rate menu
sample_rate_menu_shown() { white_at 520 320 && ! white_at 520 295; }
after_export_screen_shown() { white_at 408 241; }                   # its player's thumb
video_screen_shown() { colour_near 975 80 50 123 246 40; }                # its first button, beside the video
# The pointer moves and then clicks: the X server takes the two in order. (xdotool's --sync waits
# until it sees the pointer move, which holds a second click at the same place back for a second
# or, on a loaded machine, far longer.)
click() { xdotool mousemove "$1" "$2" click 1; }
# A screen that comes in where an overlay was (the screen after an export, the question whether to
# quit asked during one) takes no click for its first 0.4 s: once it is seen, a click waits that long.
settle_new_screen() { sleep 0.5; }
# The export sheet's rows: "Export as M4A", "… MP3", "… WAV", "… Reel" and "… Video".
export_row_clicked() {
  case "$1" in
    M4A) click 640 331 ;; MP3) click 640 375 ;; WAV) click 640 419 ;; Reel) click 640 463 ;; Video) click 640 507 ;;
  esac
}
# The import screen's card (its colour above the first row), its "Import File" row and its
# cancel button, centred on the display.
import_screen_shown() { colour_near 460 200 29 32 39; }
import_file_clicked() { click 640 282; }
import_cancel_clicked() { click 640 572; }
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
  { click 640 516; within 5 eval '! tutorial_shown'; } || failure="the tutorial did not go away"
  [ -z "$failure" ]
}

# Clicks the export button and the menus after it through to a standard-quality 44.1 kHz MP3 and
# waits until the log has $1 ("Output: ", the MP3 written, unless given) for at most $2 seconds (40).
export_standard_mp3() {
  local awaited="${1:-Output: }" seconds="${2:-40}"
  if ! { click 1228 48; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked MP3; within 5 quality_menu_shown; }; then
    failure="\"Export as MP3\" did not ask for the quality"
  elif ! { click 640 409; within 5 sample_rate_menu_shown; }; then
    failure="\"Standard MP3 (128 Kpbs)\" did not ask for the sample rate"
  elif ! { click 640 387; within "$seconds" log_has "$awaited"; }; then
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

# The picture dialog that "Choose Picture" opens on the picture and span screens (their column is
# 560 points wide in the middle of the 1280x800 window, "Choose Picture" at 497,688). Keys reach
# the dialog only once it holds the keyboard focus, which on a slow run (a sanitizer build) comes a
# while after it shows.
picture_dialog_shown() { xdotool search --onlyvisible --name '^Choose a Picture$' >/dev/null 2>&1; }
picture_dialog_focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "Choose a Picture" ]; }

# Clicks "Choose Picture", types $picture into its dialog and waits until the screen has taken it.
choose_picture() {
  if ! { click 497 688; within 10 picture_dialog_shown && within 10 picture_dialog_focused; }; then
    failure="\"Choose Picture\" did not open the picture dialog"
  elif ! { xdotool type --delay 5 "$picture"; xdotool key Return; within 30 log_has "resull: "; }; then
    failure="the picture typed into the dialog was not taken"
  fi
  [ -z "$failure" ]
}

# The after-export screen's "Save to Files" (its first button, centred on the display) and the
# folder dialog it opens, titled "Export".
save_to_files_clicked() { click 640 354; }
folder_dialog() { xdotool search --onlyvisible --name '^Export$' 2>/dev/null | head -n 1; }
folder_dialog_shown() { [ -n "$(folder_dialog)" ]; }
folder_dialog_focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = Export ]; }

# Clicks the export button, "Export as Video", chooses $picture on the picture screen and clicks
# its "Export"; waits until the video maker has begun.
picture_screen_shown() { white_at 400 750; }  # the picture screen's export button
start_video_export() {
  if ! { click 1228 48; within 5 export_sheet_shown; }; then
    failure="the export button did not open the export menu"
  elif ! { export_row_clicked Video; within 5 picture_screen_shown; }; then
    failure="\"Export as Video\" did not open the picture screen"
  elif ! choose_picture; then
    :
  elif ! { sleep "$patience"; click 640 750; within 60 log_has "Incoming animation count"; }; then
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
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  mkdir -p "$XDG_CONFIG_HOME/velmora-pro"
  echo '{"DidShowIntro": true, "OVGlintora1DidShowCount": 1, "OVGlintora2DidShowCount": 1}' \
    >"$XDG_CONFIG_HOME/velmora-pro/defaults.json"
  # Generous: a loaded machine takes well over a minute for the longest session.
  timeout $((180 * patience)) "$(dirname "${BASH_SOURCE[0]}")/../support/virtual-display.sh" \
    dbus-run-session -- "$script" --inside "$@"
}
