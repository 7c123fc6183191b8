#!/usr/bin/env bash
# The movie player playing 10 s of 1920 × 1080 H.264 at 30 frames a second with AAC sound, from
# start to end in a 1280 × 800 window (its sound on the null device), against ffmpeg decoding the
# same movie to nothing. Prints both CPU times (user + system) and the ratio.
set -euo pipefail
build="$1"
scratch="$2"
source "$(dirname "$0")/../comparison-lib.sh"

movie="$scratch/movie.mp4"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=10" \
  -c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 -shortest "$movie"

export XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

ours=$(cpu_seconds_of "$build/bench/movie-player-driver" "$movie")
theirs=$(cpu_seconds_of ffmpeg -v error -i "$movie" -f null -)
echo "movie-player ours ${ours}s tools ${theirs}s (CPU)"
print_ratio "movie-player" "$ours" "$theirs"
