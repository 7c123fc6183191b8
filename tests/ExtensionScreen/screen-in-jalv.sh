#!/usr/bin/env bash
# Opens the plug-in with its own screen in Debian's jalv.gtk3 on JACK's dummy backend under a
# virtual display, takes a screenshot of jalv's window and checks that it shows the plug-in's
# screen at its size: not jalv's generic controls, and not a small clipped box, and that the screen
# wrote none of its lines to jalv's standard error for the values jalv gave it. With --clicks it
# then pages to the third card and taps its intensity 3 with xdotool, opens jalv's File menu and
# checks that it is drawn, has jalv save its state, and checks the control values jalv recorded
# and that lv2apply with them gives that preset's sound; the clicks leave no embedding message on
# jalv's standard error.
#   screen-in-jalv.sh LV2_FOLDER SCREENSHOTS [--clicks]
set -u
# Instrumented builds and loaded machines are slower: every wait below is multiplied by this.
patience="${VELMORA_E2E_PATIENCE:-1}"
if [ "${1:-}" != "--inside" ]; then
  exec timeout $((300 * patience)) "$(dirname "$0")/../support/virtual-display.sh" "$0" --inside "$@"
fi
shift
lv2="$1" shots="$2" clicks="${3:-}"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
work=$(mktemp -d)
export JACK_DEFAULT_SERVER="velmora-screen-$$" JACK_NO_AUDIO_RESERVATION=1
jack=0 jalv=0
# jalv with a dialog open may not end on a plain kill.
gone() { ! kill -0 "$1" 2>/dev/null; }
stop() { kill "$1" 2>/dev/null; within 3 gone "$1" || kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
cleanup() {
  [ "$jalv" != 0 ] && stop "$jalv"
  [ "$jack" != 0 ] && kill "$jack" 2>/dev/null && wait "$jack" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

within() { local deadline=$((SECONDS + $1 * patience)); shift; while [ "$SECONDS" -lt "$deadline" ]; do "$@" && return 0; sleep 0.1; done; return 1; }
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

# What shows of the screen is what both it and its container hold; it must be the screen's size
# (a loaded machine may take a while to size the container after the screen asked).
big_enough() { [ "$(field "$1" Width)" -ge 420 ] && [ "$(field "$1" Height)" -ge 620 ]; }
at_screen_size() { big_enough "$ours" && big_enough "$parent"; }
if ! within 10 at_screen_size; then
  for window in "$ours" "$parent"; do
    big_enough "$window" ||
      fail "the screen shows at $(field "$window" Width)x$(field "$window" Height) in $window, not 420x620"
  done
fi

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
# jalv gave the screen every control's value; the screen's lines for them stay out of jalv's output.
grep -E "^(Update UI|Activating|Scroll finished)" "$work/jalv.err" && fail "the screen wrote to jalv's standard error"
[ "$clicks" = --clicks ] || { echo PASS; exit 0; }

# Three swipes to the left above the band sliders (a press on a slider's track moves its thumb), each
# once the picture has stopped moving, then intensity 3 of the
# card in view (Rock): the values the test host's table gives (selectedFilter 3, selectedPreset 3).
# A swipe that leaves the picture as it was did not page (now and then, late in a full test run):
# it is given again, at most three times; the recorded values below judge.
swipe_left() {
  xdotool mousemove --sync $((x + 380)) $((y + 100)) mousedown 1 mousemove --sync $((x + 300)) $((y + 100)) \
    mousemove --sync $((x + 150)) $((y + 100)) mousemove --sync $((x + 40)) $((y + 100)) mouseup 1
}
for _ in 1 2 3; do
  rm -f "$picture"; within 15 same_shot "$picture" || fail "the pages did not come to rest"
  cp "$picture" "$picture.before"
  for _ in 1 2 3; do
    swipe_left
    within 5 eval '! { shot "$picture" && cmp -s "$picture" "$picture.before"; }' && break
    echo "a swipe did not page; swiping again"
  done
  rm -f "$picture"; within 15 same_shot "$picture" || fail "the pages did not come to rest"
done
rm -f "$picture.before"
# The third intensity's dot, blue once it is chosen. A click that did not choose it (now and then,
# late in a full test run) is given again, at most three times; the recorded values below judge.
third_chosen() {
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size 1x1 -i "$DISPLAY+$((x + 262)),$((y + 401))" -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 - 2>/dev/null | od -An -v -tu1 | awk '{ exit !($3 > 150 && $3 > $1 + 60) }'
}
for _ in 1 2 3; do
  xdotool mousemove --sync $((x + 262)) $((y + 416)) click 1
  within 5 third_chosen && break
  echo "the click on the third intensity did not choose it; clicking again"
done
rm -f "$picture"; within 15 same_shot "$picture" || fail "the card did not settle"
rm -f "$picture.prev"
mv "$picture" "$shots/plugin-screen-in-jalv-clicked.png"
# The clicks took the focus as a child of jalv's window does, not by asking jalv's plug to pass it on.
grep -q "_XEMBED" "$work/jalv.err" && fail "the screen sent jalv an embedding message: $(grep -m1 _XEMBED "$work/jalv.err")"

# jalv's File menu, Save, and a folder for the state typed into its dialog.
top=$(xwininfo -tree -id "$parent" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
top=$(xwininfo -tree -id "$top" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
tx=$(field "$top" 'Absolute upper-left X') ty=$(field "$top" 'Absolute upper-left Y')
xdotool mousemove --sync $((tx + 19)) $((ty + 12)) click 1
menu_is_open() { xwininfo -root -tree | grep -q '"jalv.gtk3": ("jalv.gtk3" "Jalv.gtk3")  [0-9]*x[0-9]*+[0-9]*+25 '; }
within 5 menu_is_open || fail "jalv's File menu did not open"
# The menu is drawn, light over the screen's dark pages: not a mapped window left undrawn.
menu=$(xwininfo -root -tree | sed -n 's/.*"jalv.gtk3": ("jalv.gtk3" "Jalv.gtk3")  \([0-9]*x[0-9]*+[0-9]*+25\) .*/\1/p' | head -n 1)
menu_size=${menu%%+*} menu_place=${menu#*+}
menu_brightness() {
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size "$menu_size" -i "$DISPLAY+${menu_place/+/,}" -frames:v 1 \
    -f rawvideo -pix_fmt gray - 2>/dev/null | od -An -v -tu1 | awk '{ for (i = 1; i <= NF; i++) { sum += $i; n++ } }
    END { print (n ? int(sum / n) : 0) }'
}
menu_drawn() { [ "$(menu_brightness)" -gt 180 ]; }
within 5 menu_drawn || fail "jalv's File menu ($menu) is not drawn: mean brightness $(menu_brightness)"
xdotool mousemove --sync $((tx + 40)) $((ty + 37)) click 1
dialog_is_open() { [ -n "$(xdotool search --name '^Save State$' 2>/dev/null)" ]; }
within 10 dialog_is_open || fail "jalv's Save State dialog did not open"
dialog=$(xdotool search --name '^Save State$' | head -n 1)
within 5 viewable "$dialog" || fail "jalv's Save State dialog is not on screen"
xdotool windowfocus --sync "$dialog"
focused() { [ "$(xdotool getwindowfocus)" = "$dialog" ]; }
within 5 focused || fail "jalv's Save State dialog did not take the keyboard"
xdotool type --delay 20 "$work/state"
# The dialog may offer a completion first, which a Return only takes.
saved() { xdotool key Return; within 3 test -s "$work/state/state.ttl"; }
within 15 saved || fail "jalv saved no state"

# The values jalv recorded for the two ports.
recorded() { grep -A1 "lv2:symbol \"$1\"" "$work/state/state.ttl" | sed -n 's/.*pset:value \([-0-9.e]*\).*/\1/p'; }
page=$(recorded selectedFilter) intensity=$(recorded selectedPreset)
[ "$page" = 3.0 ] && [ "$intensity" = 3.0 ] ||
  fail "jalv recorded selectedFilter $page and selectedPreset $intensity, not 3 and 3"

# lv2apply with the recorded values sounds like the chosen preset, not like the plug-in's defaults.
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/noise.wav" synth 1 whitenoise vol 0.5 ||
  fail "no test signal"
render() { LV2_PATH="$lv2" lv2apply -i "$work/noise.wav" -o "$work/$1.wav" "${@:2}" urn:velmora-pro:mastering-eq ||
  fail "lv2apply did not render $1"; }
render recorded -c selectedFilter "$page" -c selectedPreset "$intensity"
render chosen -c selectedFilter 3 -c selectedPreset 3
render defaults
difference() { sox -m -v 1 "$work/$1.wav" -v -1 "$work/$2.wav" -n stat 2>&1 | sed -n 's/^RMS *amplitude: *//p'; }
same=$(difference recorded chosen) apart=$(difference recorded defaults)
awk -v same="$same" -v apart="$apart" 'BEGIN { exit !(same < 1e-6 && apart > 0.01) }' ||
  fail "the recorded values do not give the chosen preset's sound (RMS difference $same to it, $apart to the defaults)"
echo "RMS difference $same to the chosen preset, $apart to the defaults"
echo PASS
