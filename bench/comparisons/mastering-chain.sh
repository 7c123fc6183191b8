#!/usr/bin/env bash
# The offline mastering chain (eight equaliser sections, limiter, two faders; reverbs and delay
# bypassed) on a 10-minute 44.1 kHz stereo file, rendered as an export renders it (the engine's
# offline render, which spreads the chain over the idle cores), against ffmpeg's equivalent filter
# chain on one thread, both writing float WAV.
set -euo pipefail
build="$1"
scratch="$2"
source "$(dirname "$0")/../comparison-lib.sh"

input="$scratch/input.wav"
sox -n -r 44100 -c 2 -b 16 "$input" synth 600 pinknoise vol 0.5

ours=$(seconds_of "$build/bench/mastering-chain-render" "$input" "$scratch/ours.wav")
theirs=$(seconds_of ffmpeg -v error -y -threads 1 -filter_threads 1 -i "$input" -af "$mastering_chain_filter" -c:a pcm_f32le "$scratch/theirs.wav")
echo "mastering-chain ours ${ours}s ffmpeg ${theirs}s"
print_ratio mastering-chain "$ours" "$theirs"
