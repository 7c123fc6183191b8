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

# print_ratio NAME OURS THEIRS
print_ratio() {
  printf '%s ratio %.3f\n' "$1" "$(echo "$2 / $3" | bc -l)"
}
