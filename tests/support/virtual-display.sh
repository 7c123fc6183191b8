#!/usr/bin/env bash
# Runs COMMAND on a virtual X display of its own and ends the display after it. The X server picks
# a free display number itself (-displayfd), so displays started side by side never share one, and
# only clients holding this display's cookie may connect to it.
#   virtual-display.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENTS...]
# COMMAND finds the X server's process id in VIRTUAL_DISPLAY_SERVER (the server keeps no lock file).
# Exit status: COMMAND's; 3 when the display could not be started.
set -u
server_arguments="-screen 0 1280x800x24"
if [ "${1:-}" = -s ]; then
  server_arguments="$2"
  shift 2
fi

folder="$(mktemp -d "${TMPDIR:-/tmp}/virtual-display-XXXXXX")" || exit 3
export XAUTHORITY="$folder/Xauthority"
server=""
command_pid=""
cleanup() {
  [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

touch "$XAUTHORITY"
# The server takes every cookie in the file whatever display it names; clients look theirs up by
# the display's number, added once the server has said it.
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie" || exit 3
# Without -noreset the server resets when its last client goes, and a client connecting meanwhile
# (the next host of a walk, while the one before is still closing) finds no display.
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -noreset -auth "$XAUTHORITY" -nolisten tcp $server_arguments 3>"$folder/number" \
  >"$folder/server.log" 2>&1 &
server=$!
# The server writes its number once it takes connections; a loaded machine may take a while.
for _ in $(seq 600); do
  grep -q '^[0-9][0-9]*$' "$folder/number" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
number="$(head -n 1 "$folder/number" 2>/dev/null)"
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "virtual-display: the X server did not start" >&2
  cat "$folder/server.log" >&2
  exit 3
fi
xauth -q -f "$XAUTHORITY" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" || exit 3

export DISPLAY=":$number" VIRTUAL_DISPLAY_SERVER="$server"
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
