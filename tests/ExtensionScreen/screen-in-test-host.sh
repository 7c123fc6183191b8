#!/usr/bin/env bash
# Opens the plug-in's screen in our test host on a virtual display: the placeholder before any
# value, the pages once the host delivered its values (with no line on standard error for them), a
# click on an intensity, a click on the gain slider, hostile port events, the host resizing the
# screen, and a host whose container takes the screen's size only before the screen is inside it.
#   screen-in-test-host.sh HOST BUNDLE SCREENSHOTS
set -u
# Instrumented builds and loaded machines are slower: every wait below is multiplied by this.
patience="${VELMORA_E2E_PATIENCE:-1}"
if [ "${1:-}" != "--inside" ]; then
  exec timeout $((300 * patience)) "$(dirname "$0")/../support/virtual-display.sh" "$0" --inside "$@"
fi
shift
host="$1" bundle="$2" shots="$3"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

within() { local deadline=$((SECONDS + $1 * patience)); shift; while [ "$SECONDS" -lt "$deadline" ]; do "$@" && return 0; sleep 0.1; done; return 1; }
has() { grep -qx "$1" "$out"; }
at_least() { [ "$(grep -c "$2" "$out")" -ge "$1" ]; } # at least $1 lines of the host match $2
size=420x620
shot() { ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "$size" -i "$DISPLAY+0,0" -frames:v 1 "$1"; }
# Takes the screenshot $1 again; succeeds when it is the same picture as the one before.
unchanged_shot() { cp "$1" "$1.prev" 2>/dev/null; shot "$1" && cmp -s "$1" "$1.prev"; }
# Takes the screenshot $1 once the window has settled: two pictures in a row alike.
settled_shot() { rm -f "$1"; within 10 unchanged_shot "$1"; local ok=$?; rm -f "$1.prev"; return $ok; }
fail() { echo "FAIL: $1"; echo "--- host output"; cat "$out"; echo "--- host errors"; tail -n 30 "$err"; exit 1; }

exec 3> >("$host" "$bundle" >"$out" 2>"$err")
within 20 grep -q '^ready widget$' "$out" || fail "the screen did not open in the host's window"
has "resize 420 620" || fail "the screen did not ask the host for its size"
settled_shot "$shots/plugin-screen-placeholder.png" || fail "the screen did not settle"

# The values a host delivers after instantiating: every parameter, page 3 at intensity 1, gain 1.37.
errors_before=$(wc -l <"$err")
for port in $(seq 0 26); do
  case $port in 0) v=3 ;; 1) v=1 ;; 2) v=1.37 ;; *) v=0.8 ;; esac
  echo "port $port $v" >&3
done
within 30 at_least 27 '^done port' || fail "the host's port events were not taken"
settled_shot "$shots/plugin-screen-pages.png" || fail "the screen did not settle"
grep -q '^write' "$out" && fail "the screen wrote values back that nobody edited"
[ "$(wc -l <"$err")" = "$errors_before" ] ||
  fail "the screen wrote to standard error for the values it received: $(tail -n +$((errors_before + 1)) "$err" | head -n 5)"

# Intensity 3 of the card in view, then the gain slider (over 0 to 10) dragged from its thumb at 1.37.
xdotool mousemove --sync 262 416 click 1
within 5 has "write 1 3" || fail "tapping intensity 3 did not write selectedPreset 3"
xdotool mousemove --sync 92 561 mousedown 1 mousemove --sync 120 561 mousemove --sync 160 561 mouseup 1
within 5 grep -q '^write 2 ' "$out" || fail "moving the gain slider did not write the gain"
settled_shot "$shots/plugin-screen-edited.png" || fail "the screen did not settle"

# The bypass button held, then the pointer dragged off it and let go: the host's on/off switch
# (port 27) goes off and on again, and nothing sticks.
xdotool mousemove --sync 210 605 mousedown 1
within 5 has "write 27 0" || fail "holding the bypass button did not switch the plug-in off"
xdotool mousemove --sync 210 300 mouseup 1
within 5 has "write 27 1" || fail "letting go of the bypass off the button left the plug-in switched off"
[ "$(grep -c '^write 27 ' "$out")" = 2 ] || fail "the bypass wrote the switch other than twice"

# Hostile events: short and long values, unknown ports, values that are not numbers.
before=$(grep -c '^write' "$out")
for event in "bytes 0 3" "bytes 2 4096" "port 99 1" "port 4294967295 1" "port 0 nan" "port 2 inf" "port 0 -1e30"; do
  echo "$event" >&3
done
within 10 at_least 34 '^done' || fail "the host stopped answering after hostile port events"
[ "$(grep -c '^write' "$out")" = "$before" ] || fail "a hostile port event made the screen write a value"

# The host makes the screen larger: its window and everything in it follow, on the same page.
echo "port 0 3" >&3
echo "size 640 760" >&3
within 5 has "done size" || fail "the host could not resize the screen"
echo geometry >&3
within 5 has "geometry 640 760" || fail "the screen's window did not take the host's size: $(grep '^geometry' "$out")"
size=640x760
settled_shot "$shots/plugin-screen-resized.png" || fail "the resized screen did not settle"

echo quit >&3
exec 3>&-
within 10 grep -q '^done quit' "$out" || fail "the screen did not close"

# A host like GTK's socket shows the container at a default size only after the screen opened,
# and sizes it only at a request that finds the screen's window not yet inside: the screen asks
# again and enters the container once it has the screen's size.
# The output is emptied first: the first host's lines must not pass for this one's, and the
# redirection below is made by a process of its own, which may not have opened the files yet when
# the waits below read them.
: >"$out"
: >"$err"
exec 3> >("$host" "$bundle" --like-a-socket >>"$out" 2>>"$err")
within 20 grep -q '^ready widget$' "$out" || fail "the screen did not open in the socket-like host"
container=$(sed -n 's/^window //p' "$out")
[ -n "$container" ] || fail "the socket-like host named no window"
field() { xwininfo -id "$container" | sed -n "s/^ *$1: *//p"; }
holds_screen() { xwininfo -tree -id "$container" | grep -q '^ *1 child:' && [ "$(field Width)x$(field Height)" = 420x620 ]; }
within 10 holds_screen || fail "the socket-like host holds the screen at $(field Width)x$(field Height), not 420x620"
echo quit >&3
exec 3>&-
within 10 grep -q '^done quit' "$out" || fail "the screen did not close in the socket-like host"

# Without a display the screen declines with one line and the host goes on.
if env -u DISPLAY "$host" "$bundle" --no-parent </dev/null >"$out" 2>"$err"; then fail "it opened without a display"; fi
has "refused" || fail "without a display the host did not get NULL"
grep -q "does not open: there is no X display" "$err" || fail "no reason was logged without a display"
echo PASS
