#!/usr/bin/env bash
# Starts the application on a virtual display with FILE (a long one) and exports it as a
# standard-quality 44.1 kHz MP3 through the menus. As soon as the render runs, the desktop's media
# controls must say that the player cannot play, pause or seek; then play-pause, a seek and
# play-pause again are pressed through playerctl while the render still runs. The export must
# finish, and once it has the media controls must be offered again.
#   media-keys-during-export-under-xvfb.sh APP FILE SCRATCH
# The MP3 lands in SCRATCH/home/Documents/"Velmora Pro".
# Exit status: 0 all done, 1 a step failed (the reason and the application's log are printed),
# 2 a tool is missing.
set -uo pipefail
inner=0
if [ "${1:-}" = --inside ]; then inner=1; shift; fi
app="$1" file="$2" scratch="$3"
player=velmora_pro

. "$(dirname "$0")/xvfb-session.sh"
require_tools Xvfb xauth dbus-run-session xdotool playerctl gdbus ffmpeg

# The player's CanPlay, CanPause and CanSeek as the session bus gives them, "true" or "false" each.
offered() {
  local property
  for property in CanPlay CanPause CanSeek; do
    gdbus call --session --dest "org.mpris.MediaPlayer2.$player" --object-path /org/mpris/MediaPlayer2 \
      --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$property" 2>/dev/null |
      grep -o 'true\|false'
  done | paste -sd' '
}
offers_nothing() { [ "$(offered)" = "false false false" ]; }
offers_everything() { [ "$(offered)" = "true true true" ]; }

media_keys_walk() {
  if ! wait_for_main_screen || ! export_standard_mp3 "Start generating output" 10; then
    return 1
  elif ! within 5 offers_nothing; then
    failure="while the export renders the media controls are offered: $(offered)"
  else
    playerctl -p "$player" play-pause 2>/dev/null
    playerctl -p "$player" position 10 2>/dev/null
    playerctl -p "$player" play-pause 2>/dev/null
    if log_has "Render complete"; then
      failure="the render ended before the media keys were pressed: the walk proves nothing"
    elif ! within 120 log_has "Output: "; then
      failure="the export did not finish after the media keys"
    elif ! within 10 after_export_screen_shown; then
      failure="the after-export screen did not appear"
    elif ! within 5 offers_everything; then
      failure="after the export the media controls are not offered again: $(offered)"
    fi
  fi
  [ -z "$failure" ]
}
inside() { walk media_keys_walk; }

if [ "$inner" = 1 ]; then inside; exit; fi

run_in_session "$scratch" "$0" "$app" "$file" "$scratch"
