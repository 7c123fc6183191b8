#!/usr/bin/env bash
# The peak memory of an hour-long export: the largest resident set of the export driver (the
# child's maximum RSS from getrusage, as GNU time reports it) while it exports a 60-minute
# 44.1 kHz stereo file to MP3 and to M4A, its render and encoding side by side.
set -euo pipefail
build="$1"
scratch="$2"

input="$scratch/hour.wav"
sox -n -r 44100 -c 2 -b 16 "$input" synth 3600 pinknoise vol 0.5

export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CACHE_HOME="$scratch/cache" XDG_DOCUMENTS_DIR="$scratch/documents"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for format in mp3 m4a; do
  /usr/bin/time -f '%M' -o "$scratch/peak" "$build/bench/export-driver" "$input" "$format" "$scratch/hour.$format" >/dev/null 2>&1
  printf 'export-hour-%s peak %.1f MB\n' "$format" "$(echo "$(cat "$scratch/peak") / 1024" | bc -l)"
  rm -f "$scratch/hour.$format"
  rm -rf "$XDG_RUNTIME_DIR"/* "$XDG_CACHE_HOME"
done
