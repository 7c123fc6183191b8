#!/usr/bin/env bash
# Starts the application on a virtual display with a private session bus, opens FILE in it, starts
# playback through its media controls, waits until the playback position moves, takes a screenshot
# of the display and ends the application.
#   play-under-xvfb.sh APP FILE SCREENSHOT SCRATCH
# Exit status: 0 played, 1 did not play, 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" screenshot="$3" scratch="$4"

for tool in xvfb-run dbus-run-session playerctl ffmpeg; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

mkdir -p "$scratch/home" "$scratch/runtime" "$(dirname "$screenshot")"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_DOCUMENTS_DIR="$HOME/Documents"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The onboarding was seen before: the application goes straight to its main screen.
mkdir -p "$XDG_CONFIG_HOME/velmora-pro"
echo '{"DidShowIntro": true}' >"$XDG_CONFIG_HOME/velmora-pro/defaults.json"

inside() {
  local player=velmora_pro log="$scratch/app.log"
  "$app" "$file" >"$log" 2>&1 &
  local pid=$!
  local played=1 position=0
  # Polls for at most 20 s.
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || break
    title=$(playerctl -p "$player" metadata xesam:title 2>/dev/null)
    if [ -n "$title" ] && [ "$title" != "No Song Loaded" ]; then
      [ "$(playerctl -p "$player" status 2>/dev/null)" = Playing ] || playerctl -p "$player" play 2>/dev/null
      position=$(playerctl -p "$player" position 2>/dev/null || echo 0)
      if awk -v p="$position" 'BEGIN { exit !(p > 0.5) }'; then played=0; break; fi
    fi
    sleep 0.1
  done
  ffmpeg -v error -y -f x11grab -video_size 1280x800 -i "$DISPLAY" -frames:v 1 "$screenshot" || true
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "position $position"
  [ "$played" = 0 ] || { echo "--- application log"; tail -n 40 "$log"; }
  return "$played"
}
if [ "$inner" = 1 ]; then inside; exit; fi
timeout 45 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" --inside "$app" "$file" "$screenshot" "$scratch"
