#!/usr/bin/env bash
# lv2bench cost of the plug-in against two peer equalisers in the same run. lv2bench runs every
# plug-in with its port defaults: ours then runs the custom page, six biquads on both channels,
# as many as the largest preset.
set -euo pipefail
build="$(cd "$1" && pwd)"
export LV2_PATH="$build/lv2:/usr/lib/lv2"
frames=4194304
block=512

# best_seconds URI: the lowest of three lv2bench figures.
best_seconds() {
  local best=""
  for _ in 1 2 3; do
    local seconds
    seconds=$(lv2bench -n "$frames" -b "$block" "$1" 2>/dev/null | awk -v uri="$1" '$2 == uri { print $1 }')
    if [ -z "$seconds" ]; then echo "lv2bench gave no figure for $1" >&2; exit 1; fi
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then best=$seconds; fi
  done
  echo "$best"
}

ours=$(best_seconds urn:velmora-pro:mastering-eq)
fil4=$(best_seconds http://gareus.org/oss/lv2/fil4#stereo)
calf=$(best_seconds http://calf.sourceforge.net/plugins/Equalizer8Band)
echo "plugin seconds for $frames frames in blocks of $block: ours $ours, x42 fil4 stereo $fil4, Calf 8-band $calf"
source "$(dirname "$0")/../comparison-lib.sh"
print_ratio plugin-vs-fil4 "$ours" "$fil4"
print_ratio plugin-vs-calf-eq8 "$ours" "$calf"
