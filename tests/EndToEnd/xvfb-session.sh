# Sourced by the end-to-end scripts: runs a script again inside a virtual 1280x800 display with a
# private session bus and a scratch home, and offers the small waits and looks they share.

# Exits with status 2 unless every named tool is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 2; }
  done
}

# Waits at most $1 seconds until the command that follows succeeds.
within() {
  local deadline=$((SECONDS + $1))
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

# Runs SCRIPT --inside ARGS... on a fresh virtual display and session bus, with HOME and the XDG
# folders inside SCRATCH and the onboarding marked as seen, so the application opens on its main
# screen. Documents are "$HOME/Documents".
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
  echo '{"DidShowIntro": true}' >"$XDG_CONFIG_HOME/velmora-pro/defaults.json"
  timeout 50 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$script" --inside "$@"
}
