#!/usr/bin/env bash
# Audio files: a 10-minute stereo float WAV to MP3 at 128 kbit/s against `lame -b 128` on the
# same PCM, and decoding a 10-minute MP3 and M4A to interleaved float against `ffmpeg -f f32le`.
# Usage: audiofiles.sh <build folder> <scratch folder>
set -euo pipefail
build="$1"
scratch="$2"
source "$(dirname "$0")/../comparison-lib.sh"
tool="$build/bench/audiofiles_tool"
# The converter stages its files in the application's temporary folder; keep it in the scratch.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR"

# Music-like material: two tones and some noise, 2-channel 32-bit float at 44.1 kHz.
sox -r 44100 -c 2 -n -e floating-point -b 32 "$scratch/tones.wav" synth 600 sine 220 sine 3300 vol 0.4
sox -r 44100 -c 2 -n -e floating-point -b 32 "$scratch/noise.wav" synth 600 pinknoise vol 0.1
sox -m "$scratch/tones.wav" "$scratch/noise.wav" -e floating-point -b 32 "$scratch/render.wav"
rm -f "$scratch/tones.wav" "$scratch/noise.wav"
"$tool" mp3 "$scratch/render.wav" "$scratch/ours.mp3" 44100 128 >/dev/null 2>&1 # proof the tool works

ours=$(seconds_of "$tool" mp3 "$scratch/render.wav" "$scratch/ours.mp3" 44100 128)
theirs=$(seconds_of lame --quiet -b 128 "$scratch/render.wav" "$scratch/theirs.mp3")
print_ratio audiofiles-mp3-encode "$ours" "$theirs"

lame --quiet -b 128 "$scratch/render.wav" "$scratch/decode.mp3"
ffmpeg -v error -y -i "$scratch/render.wav" -c:a aac -b:a 256k "$scratch/decode.m4a"
for kind in mp3 m4a; do
  ours=$(seconds_of "$tool" decode "$scratch/decode.$kind" "$scratch/ours.f32")
  theirs=$(seconds_of ffmpeg -v error -y -i "$scratch/decode.$kind" -f f32le "$scratch/theirs.f32")
  print_ratio "audiofiles-$kind-decode" "$ours" "$theirs"
done
rm -f "$scratch"/*.f32
