#!/usr/bin/env bash
# The whole export of a 10-minute 44.1 kHz stereo file from the loaded file to the finished MP3
# (128 kbit/s) or M4A, against the standalone tools doing the same work one after the other:
# ffmpeg's equivalent mastering chain into a float WAV, then lame or ffmpeg's AAC encoder. Then the
# same for an MP3 at 96 kbit/s of noise driven 8 dB into the limiter, whose coding noise is the
# loudest: its first encoding decodes over the limit, so it is encoded again.
set -euo pipefail
build="$1"
scratch="$2"
source "$(dirname "$0")/../comparison-lib.sh"

input="$scratch/input.wav"
sox -n -r 44100 -c 2 -b 16 "$input" synth 600 pinknoise vol 0.5
loud="$scratch/loud.wav"
sox -n -r 44100 -c 2 -e floating-point -b 32 "$loud" synth 600 pinknoise vol 2.5

master() {
  ffmpeg -v error -y -threads 1 -filter_threads 1 -i "$input" -af "$mastering_chain_filter" -c:a pcm_f32le "$scratch/theirs.wav"
}
tools_mp3() { master && lame --quiet -b 128 "$scratch/theirs.wav" "$scratch/theirs.mp3"; }
tools_mp3_loud() {
  ffmpeg -v error -y -threads 1 -filter_threads 1 -i "$loud" -af "$mastering_chain_filter" -c:a pcm_f32le "$scratch/theirs.wav" &&
    lame --quiet -b 96 "$scratch/theirs.wav" "$scratch/theirs.mp3"
}
tools_m4a() { master && ffmpeg -v error -y -threads 1 -i "$scratch/theirs.wav" -c:a aac -b:a 256k "$scratch/theirs.m4a"; }

export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CACHE_HOME="$scratch/cache" XDG_DOCUMENTS_DIR="$scratch/documents"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for format in mp3 m4a; do
  ours=$(seconds_of "$build/bench/export-driver" "$input" "$format" "$scratch/ours.$format")
  theirs=$(seconds_of "tools_$format")
  echo "export-$format ours ${ours}s tools ${theirs}s"
  print_ratio "export-$format" "$ours" "$theirs"
done
ours=$(seconds_of "$build/bench/export-driver" "$loud" mp3 "$scratch/ours.mp3" 44100 96)
theirs=$(seconds_of tools_mp3_loud)
echo "export-mp3-loud ours ${ours}s tools ${theirs}s"
print_ratio "export-mp3-loud" "$ours" "$theirs"
