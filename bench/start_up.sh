#!/usr/bin/env bash
# The cost of starting a program: an empty run of pellux and of morvane (no input, status 0),
# beside /bin/true, each the best of $BENCH_REPS (default 5) rounds of $BENCH_STARTS (default
# 200) runs taken in turn, so that a drift of the machine's speed falls on all three alike. A
# sharded run pays this once a chunk.
#
# Usage: bench/start_up.sh <bin folder>
set -euo pipefail
bin=${1:?usage: start_up.sh <bin folder>}
starts=${BENCH_STARTS:-200}
reps=${BENCH_REPS:-5}

# round_ms <program>: milliseconds a run, over $starts empty runs.
round_ms() {
  local start end
  start=$(date +%s%N)
  for ((s = 0; s < starts; s++)); do "$1" < /dev/null > /dev/null; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$starts" 'BEGIN { printf "%.3f", ns / n / 1e6 }'
}

declare -A best=()
programs=(/bin/true "$bin/pellux" "$bin/morvane")
for ((r = 0; r < reps; r++)); do
  for program in "${programs[@]}"; do
    t=$(round_ms "$program")
    best[$program]=$(awk -v a="$t" -v b="${best[$program]:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
done
for program in "${programs[@]}"; do
  printf '%-10s %s ms a run (best of %d rounds of %d), %sx /bin/true\n' \
    "$(basename "$program"):" "${best[$program]}" "$reps" "$starts" \
    "$(awk -v a="${best[$program]}" -v b="${best[/bin/true]}" 'BEGIN { printf "%.1f", a / b }')"
done
