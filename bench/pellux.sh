#!/usr/bin/env bash
# Benchmark of pellux against its direct reading, each ratio measured side by side in one run.
#
# Usage: bench/pellux.sh <bin folder> <reference folder> [<earlier bin folder>]
#   <bin folder>          holds the built pellux (e.g. build/release/bin)
#   <reference folder>    holds the built pellux_reference, peak_memory and highway_target
#                         (the bin folder of a build with tests, often the same folder)
#   <earlier bin folder>  optional: another build's pellux, timed side by side with this one
# Inputs (nauty-geng and nauty-listg needed): the family of all biconnected graphs with at most
# 14 edges on 3 to 10 vertices (`nauty-geng -q -C n 0:14`, 17052 graphs) at weights 1 1 1 1;
# every 16th graph of it under weight vectors of every sign class, zeros included, up to 2^24;
# and 1,000,000 triangles. Prints the Highway target pellux runs, each pair of best times and
# their ratio (side_by_side.sh), the family's throughput in graphs per second in one process
# and through the shard tool on every core with the scaling, and the peak resident memory
# (largest tables m = 14). Exits 1 if any outputs or statuses differ.
set -euo pipefail
bin=${1:?usage: pellux.sh <bin folder> <reference folder> [<earlier bin folder>]}
ref=${2:?usage: pellux.sh <bin folder> <reference folder> [<earlier bin folder>]}
earlier=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/side_by_side.sh"

per_second() { awk -v g="$1" -v s="$2" 'BEGIN { printf "%.0f", g / s }'; }

for n in 3 4 5 6 7 8 9 10; do nauty-geng -q -C "$n" 0:14; done > "$work/family.g6"
nauty-listg -e -q "$work/family.g6" > "$work/family.txt"
graphs=$(wc -l < "$work/family.g6")
{ echo "1 1 1 1"; cat "$work/family.txt"; } > "$work/input"
echo "Highway target: $("$ref/highway_target")"

echo "== family: $graphs biconnected graphs, 3 <= n <= 10, m <= 14, weights 1 1 1 1"
side_by_side pellux "$bin/pellux" "$ref/pellux_reference" "$work/input" "$work"
single=$bench_fast
echo "one process: $(per_second "$graphs" "$single") graphs/s"

shard_scaling pellux "$bin" "$work/family.g6" "$work/fast.out" "$graphs" "$single" 4 "$work"

echo "== weight vectors, every 16th graph of the family"
awk 'NR % 16 == 1' "$work/family.g6" | nauty-listg -e -q > "$work/sample.txt"
for weights in "1 1 1 1" "0 1 0 1" "1 0 0 0" "0 0 0 0" "0 1 1 1" "1 -2 1 -2" "2 1 -1 3" \
  "-1 2 3 4" "5 -6 5 -6" "3 0 -2 0" "16777216 -16777216 16777216 1" \
  "-16777216 16777216 0 16777216"; do
  { echo "$weights"; cat "$work/sample.txt"; } > "$work/weighted"
  echo "-- weights $weights"
  side_by_side pellux "$bin/pellux" "$ref/pellux_reference" "$work/weighted" "$work"
done

echo "== 1000000 triangles, weights 1 1 1 1"
awk 'BEGIN { print "1 1 1 1"; for (i = 0; i < 1000000; i++) print "3 3 0 1 1 2 2 0" }' \
  > "$work/triangles"
side_by_side pellux "$bin/pellux" "$ref/pellux_reference" "$work/triangles" "$work"

if [ -n "$earlier" ]; then
  echo "== this build against the earlier one in $earlier, the family at 1 1 1 1"
  side_by_side pellux "$bin/pellux" "$earlier/pellux" "$work/input" "$work" pellux_earlier
fi

peak=$(peak_kib "$ref" "$bin/pellux" "$work/input")
echo "peak resident memory of pellux (largest table m = 14): $peak KiB ($(mib "$peak") MiB)"
