#!/usr/bin/env bash
# Benchmark of morvane against its direct reading, each ratio measured side by side in one run.
#
# Usage: bench/morvane.sh <bin folder> <reference folder> [<earlier bin folder>]
#   <bin folder>          holds the built morvane (e.g. build/release/bin)
#   <reference folder>    holds the built morvane_reference, peak_memory and highway_target
#                         (the bin folder of a build with tests, often the same folder)
#   <earlier bin folder>  optional: another build's morvane, timed side by side with this one
# Inputs (nauty-geng, nauty-pickg and nauty-listg needed): the family of all 587 two-connected
# cubic graphs with n <= 14 at weights 1 1 1 1; 2 of those with n = 14 (m = 21) under weight
# vectors of every sign class, zeros included, up to 2^24, and beyond the fast bound: 2^50, 2^56,
# 2^62 (where products wrap) and the largest (BENCH_GRAPHS sets how many); and
# 200,000 copies of K4. Prints the Highway target morvane runs, each pair of best times and
# their ratio (side_by_side.sh), the family's throughput in graphs per second in one process and
# through the shard tool on every core with the scaling, and the peak resident memory at m = 21.
# The reference reads the family in minutes, so the family is timed against the earlier build
# only. Exits 1 if any outputs or statuses differ.
set -euo pipefail
bin=${1:?usage: morvane.sh <bin folder> <reference folder> [<earlier bin folder>]}
ref=${2:?usage: morvane.sh <bin folder> <reference folder> [<earlier bin folder>]}
earlier=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/side_by_side.sh"

per_second() { awk -v g="$1" -v s="$2" 'BEGIN { printf "%.1f", g / s }'; }

for n in 4 6 8 10 12 14; do nauty-geng -q -c -d3 -D3 "$n" | nauty-pickg -q -c2:; done \
  > "$work/family.g6"
graphs=$(wc -l < "$work/family.g6")
{ echo "1 1 1 1"; nauty-listg -e -q "$work/family.g6"; } > "$work/input"
echo "Highway target: $("$ref/highway_target")"

echo "== family: $graphs two-connected cubic graphs, n <= 14, weights 1 1 1 1"
if [ -n "$earlier" ]; then
  side_by_side morvane "$bin/morvane" "$earlier/morvane" "$work/input" "$work" morvane_earlier
  single=$bench_fast
else
  best=""
  for ((i = 0; i < ${BENCH_REPS:-3}; i++)); do
    read -r t _ < <(wall_seconds "$bin/morvane" "$work/input" "$work/fast.out")
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
  single=$best
  echo "morvane: $single s (best of ${BENCH_REPS:-3})"
fi
echo "one process: $(per_second "$graphs" "$single") graphs/s"

# Chunks of a few graphs: the graphs with n = 14 take nearly all the time.
shard_scaling morvane "$bin" "$work/family.g6" "$work/fast.out" "$graphs" "$single" 8 "$work"

count=${BENCH_GRAPHS:-2}
set +o pipefail  # head ends nauty-geng early
nauty-geng -q -c -d3 -D3 14 | nauty-pickg -q -c2: | head -n "$count" > "$work/sample.g6"
set -o pipefail
nauty-listg -e -q "$work/sample.g6" > "$work/sample.txt"
echo "== weight vectors, $count two-connected cubic graphs on 14 vertices (m = 21)"
for weights in "1 1 1 1" "1 -2 1 -2" "2 1 -1 3" "-1 2 3 4" "0 1 0 1" "1 0 1 0" "5 -6 5 -6" \
  "0 0 0 0" "1 2 4 -4" "16777216 -16777216 16777216 1" "-16777216 16777216 0 16777216" \
  "1125899906842624 1 1 1" "72057594037927937 2 3 -4" "1 1 1 4611686018427387904" \
  "9223372036854775807 9223372036854775807 9223372036854775807 9223372036854775807"; do
  { echo "$weights"; cat "$work/sample.txt"; } > "$work/weighted"
  echo "-- weights $weights"
  side_by_side morvane "$bin/morvane" "$ref/morvane_reference" "$work/weighted" "$work"
done

echo "== 200000 copies of K4, weights 1 1 1 1"
set +o pipefail  # head ends yes
{ echo "1 1 1 1"; yes "4 6 0 1 0 2 0 3 1 2 1 3 2 3" | head -n 200000; } > "$work/k4"
set -o pipefail
side_by_side morvane "$bin/morvane" "$ref/morvane_reference" "$work/k4" "$work"

if [ -n "$earlier" ]; then
  echo "== this build against the earlier one in $earlier"
  { echo "1 1 1 1"; cat "$work/sample.txt"; } > "$work/weighted"
  echo "-- $count graphs on 14 vertices, weights 1 1 1 1"
  side_by_side morvane "$bin/morvane" "$earlier/morvane" "$work/weighted" "$work" morvane_earlier
  echo "-- 200000 copies of K4"
  side_by_side morvane "$bin/morvane" "$earlier/morvane" "$work/k4" "$work" morvane_earlier
fi

{ echo "1 1 1 1"; head -n 1 "$work/sample.g6" | nauty-listg -e -q; } > "$work/one"
peak=$(peak_kib "$ref" "$bin/morvane" "$work/one")
echo "peak resident memory of morvane at m = 21: $peak KiB ($(mib "$peak") MiB)"
