#!/usr/bin/env bash
# Opens the plug-in with its own screen in Debian's jalv.gtk3 on JACK's dummy backend under a
# virtual display, takes a screenshot of jalv's window and checks that it shows the plug-in's
# screen at its size: not jalv's generic controls, and not a small clipped box.
#   screen-in-jalv.sh LV2_FOLDER SCREENSHOTS
set -u
if [ "${1:-}" != "--inside" ]; then
  exec timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$@"
fi
shift
lv2="$1" shots="$2"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
work=$(mktemp -d)
export JACK_DEFAULT_SERVER="velmora-screen-$$" JACK_NO_AUDIO_RESERVATION=1
jack=0 jalv=0
cleanup() {
  [ "$jalv" != 0 ] && kill "$jalv" 2>/dev/null && wait "$jalv" 2>/dev/null
  [ "$jack" != 0 ] && kill "$jack" 2>/dev/null && wait "$jack" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

within() { local deadline=$((SECONDS + $1)); shift; while [ "$SECONDS" -lt "$deadline" ]; do "$@" && return 0; sleep 0.1; done; return 1; }
fail() { echo "FAIL: $1"; echo "--- jalv output"; tail -n 20 "$work/jalv.out"; echo "--- jalv errors"; tail -n 30 "$work/jalv.err"; exit 1; }
# The screen's own window (the one with our class) and its parent, the host's container.
screen_window() {
  local w
  for w in $(xdotool search --classname '^velmora-pro-ui$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w")" = "Velmora Pro Mastering EQ" ] && { echo "$w"; return; }
  done
}
screen_is_open() { [ -n "$(screen_window)" ]; }
field() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
viewable() { [ "$(field "$1" 'Map State')" = IsViewable ]; }

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jack.log" 2>&1 &
jack=$!
within 10 jack_lsp >/dev/null 2>&1 || { cat "$work/jack.log"; fail "JACK's dummy backend did not start"; }

LV2_PATH="$lv2" jalv.gtk3 urn:velmora-pro:mastering-eq >"$work/jalv.out" 2>"$work/jalv.err" &
jalv=$!
within 20 screen_is_open || fail "jalv did not open the plug-in's screen"
grep -q "^UI: *urn:velmora-pro:mastering-eq:ui" "$work/jalv.err" "$work/jalv.out" ||
  fail "jalv did not load the plug-in's own screen"
ours=$(screen_window)
within 10 viewable "$ours" || fail "the plug-in's screen is not on screen"
parent=$(xwininfo -tree -id "$ours" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')

# What shows of the screen is what both it and its container hold; it must be the screen's size.
settle() {
  local last="" now
  for _ in $(seq 50); do
    now="$(field "$ours" Width)x$(field "$ours" Height) $(field "$parent" Width)x$(field "$parent" Height)"
    [ "$now" = "$last" ] && return 0
    last=$now; sleep 0.1
  done
}
settle
for window in "$ours" "$parent"; do
  [ "$(field "$window" Width)" -ge 420 ] && [ "$(field "$window" Height)" -ge 620 ] ||
    fail "the screen shows at $(field "$window" Width)x$(field "$window" Height) in $window, not 420x620"
done

# A screenshot of jalv's whole window once it has settled: two pictures in a row alike.
x=$(field "$ours" 'Absolute upper-left X') y=$(field "$ours" 'Absolute upper-left Y')
shot() { ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 420x620 -i "$DISPLAY+$x,$y" -frames:v 1 "$1"; }
same_shot() { cp "$1" "$1.prev" 2>/dev/null; shot "$1" && cmp -s "$1" "$1.prev"; }
picture="$shots/plugin-screen-in-jalv.png"
rm -f "$picture"
within 15 same_shot "$picture" || fail "jalv's window did not settle"
rm -f "$picture.prev"

# The plug-in's screen is dark and fills its area (a clipped window leaves the display's bare
# black around a corner); jalv's generic controls are light grey.
ffmpeg -v error -i "$picture" -f rawvideo -pix_fmt rgb24 - >"$work/pixels" || fail "the screenshot cannot be read"
/usr/bin/python3 - "$work/pixels" <<'PY' || fail "the screenshot does not show the plug-in's screen"
import sys
import numpy as np
pixels = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(620, 420, 3).astype(float)
bare = np.all(pixels == 0, axis=2).mean()
brightness = pixels.mean()
print(f"bare black {bare:.3f}, mean brightness {brightness:.1f}")
sys.exit(0 if bare < 0.01 and 10 < brightness < 110 else 1)
PY
echo PASS
