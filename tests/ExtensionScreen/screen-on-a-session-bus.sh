#!/usr/bin/env bash
# Opens the plug-in's screen in our test host on a virtual display, inside a desktop session of its
# own: a private session bus, and an input method daemon's bus (ibus, named by QT_IM_MODULE) that
# the session's input method settings lead to. The screen is shown, takes values, is clicked and
# resized, and closes; neither bus sees a connection from the host meanwhile, and the host's
# environment is the same afterwards.
#   screen-on-a-session-bus.sh HOST BUNDLE
set -u
patience="${VELMORA_E2E_PATIENCE:-1}"
if [ "${1:-}" != "--inside" ]; then
  exec timeout $((120 * patience)) "$(dirname "$0")/../support/virtual-display.sh" "$0" --inside "$@"
fi
shift
host="$1" bundle="$2"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS QT_NO_GLIB
folder=$(mktemp -d)
daemons=() monitors=()
cleanup() {
  [ ${#monitors[@]} -gt 0 ] && kill "${monitors[@]}" 2>/dev/null
  [ ${#daemons[@]} -gt 0 ] && kill "${daemons[@]}" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT

within() { local deadline=$((SECONDS + $1 * patience)); shift; while [ "$SECONDS" -lt "$deadline" ]; do "$@" && return 0; sleep 0.1; done; return 1; }
fail() { echo "FAIL: $1"; echo "--- host output"; cat "$folder/out"; echo "--- host errors"; tail -n 30 "$folder/err"; exit 1; }

# Starts a bus of its own whose every message is written to $folder/NAME.log, its address put in
# the variable VARIABLE.
#   start_bus NAME VARIABLE
start_bus() {
  local started address
  started=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
  address=$(sed -n 1p <<<"$started")
  daemons+=("$(sed -n 2p <<<"$started")")
  dbus-monitor --address "$address" --monitor >"$folder/$1.log" 2>&1 &
  monitors+=("$!")
  # The monitor gives up its name once it watches.
  within 10 grep -q 'member=NameLost' "$folder/$1.log" || return 1
  printf -v "$2" %s "$address"
}
hellos() { grep -c 'member=Hello' "$folder/$1.log"; }
seen_on_session_bus() { [ "$(hellos session)" -ge 1 ]; }

start_bus session session || { echo "FAIL: the session bus did not start"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="$session"
# The input method as a desktop with ibus running has it: QT_IM_MODULE names it, its daemon is
# installed, and its address file names its bus and a living process.
start_bus input-method input_method || { echo "FAIL: the input method's bus did not start"; exit 1; }
mkdir "$folder/bin"
printf '#!/bin/sh\nexit 0\n' >"$folder/bin/ibus-daemon"
chmod +x "$folder/bin/ibus-daemon"
printf 'IBUS_ADDRESS=%s\nIBUS_DAEMON_PID=%s\n' "$input_method" "${daemons[1]}" >"$folder/ibus-address"
export PATH="$folder/bin:$PATH" QT_IM_MODULE=ibus IBUS_ADDRESS_FILE="$folder/ibus-address"

out="$folder/out" err="$folder/err"
exec 3> >("$host" "$bundle" >"$out" 2>"$err")
within 20 grep -q '^ready widget$' "$out" || fail "the screen did not open in the host's window"
for port in $(seq 0 26); do
  case $port in 0) v=3 ;; 1) v=1 ;; 2) v=1.37 ;; *) v=0.8 ;; esac
  echo "port $port $v" >&3
done
all_ports_taken() { [ "$(grep -c '^done port' "$out")" -ge 27 ]; }
within 30 all_ports_taken || fail "the host's port events were not taken"
# Intensity 3 of the card in view, tapped again until the pages are drawn and take it.
tap_intensity() { xdotool mousemove 262 416 click 1 && sleep 0.5 && grep -qx "write 1 3" "$out"; }
within 10 tap_intensity || fail "tapping intensity 3 did not write selectedPreset 3"
echo "size 640 760" >&3
for name in QT_IM_MODULE AT_SPI_BUS_ADDRESS QT_NO_GLIB; do echo "environment $name" >&3; done
echo quit >&3
exec 3>&-
within 10 grep -q '^done quit' "$out" || fail "the screen did not close"

for expected in "QT_IM_MODULE ibus" "AT_SPI_BUS_ADDRESS unset" "QT_NO_GLIB unset"; do
  grep -qx "environment $expected" "$out" ||
    fail "the host's environment changed: $(grep "^environment ${expected%% *} " "$out")"
done

# A client of our own proves the monitor sees connections: its hello is the session bus's only one.
dbus-send --bus="$session" --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
  org.freedesktop.DBus.GetId >/dev/null || fail "the session bus does not answer"
within 5 seen_on_session_bus || fail "the session bus's monitor saw no connection at all"
[ "$(hellos session)" = 1 ] ||
  fail "the host connected to the session bus: $(grep -A1 'member=Hello' "$folder/session.log" | head -n 20)"
[ "$(hellos input-method)" = 0 ] ||
  fail "the host connected to the input method's bus: $(grep -A1 'member=Hello' "$folder/input-method.log")"
echo PASS
