#!/usr/bin/env bash
# The whole export of a 10-minute 44.1 kHz stereo file from the loaded file to the finished MP3
# (128 kbit/s) or M4A, against the standalone tools doing the same work one after the other:
# ffmpeg's equivalent mastering chain into a float WAV, then lame or ffmpeg's AAC encoder.
set -euo pipefail
build="$1"
scratch="$2"
source "$(dirname "$0")/../comparison-lib.sh"

input="$scratch/input.wav"
sox -n -r 44100 -c 2 -b 16 "$input" synth 600 pinknoise vol 0.5

master() {
  ffmpeg -v error -y -threads 1 -filter_threads 1 -i "$input" -af "$mastering_chain_filter" -c:a pcm_f32le "$scratch/theirs.wav"
}
tools_mp3() { master && lame --quiet -b 128 "$scratch/theirs.wav" "$scratch/theirs.mp3"; }
tools_m4a() { master && ffmpeg -v error -y -threads 1 -i "$scratch/theirs.wav" -c:a aac -b:a 256k "$scratch/theirs.m4a"; }

export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CACHE_HOME="$scratch/cache" XDG_DOCUMENTS_DIR="$scratch/documents"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for format in mp3 m4a; do
  ours=$(seconds_of "$build/bench/export-driver" "$input" "$format" "$scratch/ours.$format")
  theirs=$(seconds_of "tools_$format")
  echo "export-$format ours ${ours}s tools ${theirs}s"
  print_ratio "export-$format" "$ours" "$theirs"
done
