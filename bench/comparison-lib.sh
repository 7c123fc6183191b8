# Shared by the comparison scripts: timing of whole processes.

# seconds_of CMD... : best wall-clock seconds of three runs of the command.
seconds_of() {
  local best=""
  for _ in 1 2 3; do
    local start end elapsed
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
  done
  echo "$best"
}

# cpu_seconds_of CMD... : least user + system CPU seconds of three runs of the command.
cpu_seconds_of() {
  local best="" times
  times="$(mktemp)"
  for _ in 1 2 3; do
    local used
    /usr/bin/time -f '%U %S' -o "$times" "$@" >/dev/null 2>&1
    used=$(awk '{ print $1 + $2 }' "$times")
    if [ -z "$best" ] || [ "$(echo "$used < $best" | bc -l)" = 1 ]; then best=$used; fi
  done
  rm -f "$times"
  echo "$best"
}

# The share of a core process $1 used over the next $2 seconds, in percent.
cpu_share() {
  local ticks_per_second start_ticks end_ticks start end
  ticks_per_second=$(getconf CLK_TCK)
  start_ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
  start=$(date +%s.%N)
  sleep "$2"
  end_ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
  end=$(date +%s.%N)
  awk -v t="$((end_ticks - start_ticks))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.2f\n", 100 * t / hz / (e - s) }'
}

# print_ratio NAME OURS THEIRS
print_ratio() {
  printf '%s ratio %.3f\n' "$1" "$(echo "$2 / $3" | bc -l)"
}

# The ffmpeg filter chain equivalent to the mastering chain (eight equaliser sections, limiter).
mastering_chain_filter="highpass=f=30:width_type=q:w=0.7071"
mastering_chain_filter+=",lowshelf=f=100:g=2:width_type=q:w=0.707"
mastering_chain_filter+=",equalizer=f=300:width_type=q:w=1:g=-2,equalizer=f=1000:width_type=q:w=1:g=1"
mastering_chain_filter+=",equalizer=f=3000:width_type=q:w=1:g=2,equalizer=f=6000:width_type=q:w=1:g=-1"
mastering_chain_filter+=",highshelf=f=10000:g=1:width_type=q:w=0.707"
mastering_chain_filter+=",lowpass=f=18000:width_type=q:w=0.7071"
mastering_chain_filter+=",alimiter=level_in=0.9661:attack=12:release=24:level=0"
