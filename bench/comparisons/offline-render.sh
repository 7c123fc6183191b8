#!/usr/bin/env bash
# Offline render of a 10-minute 44.1 kHz stereo file through player → fader → fader → mixer to a
# float WAV, against ffmpeg doing a unity-gain volume filter to the same format.
# Usage: offline-render.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build="$1"
scratch="$2"
source "$(dirname "$0")/../comparison-lib.sh"

input="$scratch/in.wav"
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=600" \
  -f lavfi -i "sine=frequency=110:sample_rate=44100:duration=600" \
  -filter_complex "[0][1]amerge=inputs=2" -c:a pcm_f32le "$input"

ours=$(seconds_of "$build/bench/graph-offline-render" "$input" "$scratch/ours.wav")
theirs=$(seconds_of ffmpeg -v error -y -i "$input" -af volume=1.0 -c:a pcm_f32le "$scratch/theirs.wav")
printf 'offline-render ours %.3f s (%.0f x real time), ffmpeg %.3f s (%.0f x real time)\n' \
  "$ours" "$(echo "600 / $ours" | bc -l)" "$theirs" "$(echo "600 / $theirs" | bc -l)"
print_ratio offline-render "$ours" "$theirs"
