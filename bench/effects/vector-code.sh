#!/usr/bin/env bash
# The vector code of the mastering chain's hot loops as the compiler gives it at -O2, without
# -ffast-math (with the project's -ffp-contract=off): for each loop, how many of its double
# multiplications, additions and subtractions are packed (both channels in one instruction) and
# how many scalar. Usage: vector-code.sh [compiler]
set -euo pipefail
cd "$(dirname "$0")/../.."
compiler="${1:-g++}"
objects="$(mktemp -d)"
trap 'rm -rf "$objects"' EXIT
for source in Platform/AudioGraph/DSP/BiquadSection.cpp Platform/AudioGraph/DSP/LookAheadLimiter.cpp; do
  "$compiler" -std=c++20 -O2 -ffp-contract=off -IPlatform -c "$source" -o "$objects/$(basename "$source" .cpp).o"
done
# Each function by the start of its name: up to its argument list, or up to the template arguments
# of a template.
for function in 'void Biquads::wavefront::runSteps<' \
                'void Biquads::wavefront::runFullSteps<3ul,' \
                'void Biquads::cascade::runFrames<' \
                'AudioGraph::DSP::LookAheadLimiter::detect(' 'AudioGraph::DSP::LookAheadLimiter::followEnvelope(' \
                'AudioGraph::DSP::LookAheadLimiter::applyGain('; do
  counts=$(objdump -d --no-show-raw-insn -C "$objects"/*.o |
    awk -v name="<$function" 'index($0, name) { inside = 1; next } inside && /^$/ { inside = 0 } inside' |
    grep -oE '\s(mul|add|sub)(pd|sd)\s' | sed 's/[[:space:]]//g' | sort | uniq -c | awk '{ printf "%s %s  ", $2, $1 }')
  echo "${function%?}: $counts"
done
