#!/usr/bin/env bash
# Each Highway target this processor supports, pinned through SMALL_GRAPH_SUITE_TARGET, against
# the direct reading on the inputs of the speed table, with the cost of each stage.
#
# Usage: bench/targets.sh <bin folder> <reference folder>
#   <bin folder>          holds the built pellux and morvane (e.g. build/release/bin)
#   <reference folder>    holds pellux_reference, morvane_reference, highway_target and
#                         stage_costs (the bin folder of a build with tests, often the same)
# Inputs (nauty-geng, nauty-pickg and nauty-listg needed), weights 1 1 1 1 unless named:
#   pellux: the 7,063 biconnected graphs on 10 vertices with at most 14 edges
#     (`nauty-geng -q -C 10 0:14`); the whole biconnected family n <= 10, m <= 14 (17,052);
#     1,000,000 triangles
#   morvane: the first $BENCH_CUBIC (default 8; the table's row has 40) two-connected cubic
#     graphs on 14 vertices; 200,000 K4; the first $BENCH_GRAPHS (default 2) of them at weights
#     beyond the fast bound (2^56)
# For each input: the reference's best time once (it runs no vector kernel), then per target its
# best time of $BENCH_REPS (default 3) and the ratio, each output checked byte for byte against
# the reference's; then per target one line of stage costs from stage_costs (cycles a mask for
# pellux, an entry for morvane; see bench/stage_costs.cpp). Exits 1 if any outputs differ.
set -euo pipefail
bin=${1:?usage: targets.sh <bin folder> <reference folder>}
ref=${2:?usage: targets.sh <bin folder> <reference folder>}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/side_by_side.sh"
reps=${BENCH_REPS:-3}
mapfile -t targets < <("$ref/highway_target" --supported)
echo "targets: ${targets[*]} (best first; the dispatch picks $("$ref/highway_target"))"

# best_of <target or ""> <program> <input> <output>: the best wall time of $reps runs.
best_of() {
  local target=$1 program=$2 input=$3 output=$4 best="" t status
  for ((i = 0; i < reps; i++)); do
    read -r t status < <(SMALL_GRAPH_SUITE_TARGET=$target wall_seconds "$program" "$input" "$output")
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
  echo "$best $status"
}

# per_target <name> <input> <stage_costs program>: the rows of one input.
per_target() {
  local name=$1 input=$2 stages=$3 slow slow_status fast fast_status
  read -r slow slow_status < <(best_of "" "$ref/${name}_reference" "$input" "$work/slow.out")
  printf '  %-8s %8s s  (%d lines, status %s)\n' reference "$slow" \
    "$(wc -l < "$work/slow.out")" "$slow_status"
  for target in "${targets[@]}"; do
    read -r fast fast_status < <(best_of "$target" "$bin/$name" "$input" "$work/fast.out")
    if [ "$fast_status" != "$slow_status" ] || ! cmp -s "$work/fast.out" "$work/slow.out"; then
      echo "$name on $target: outputs or statuses differ ($fast_status against $slow_status)" >&2
      exit 1
    fi
    printf '  %-8s %8s s  %6sx\n' "$target" "$fast" \
      "$(awk -v a="$slow" -v b="$fast" 'BEGIN { printf "%.1f", a / b }')"
  done
  for target in "${targets[@]}"; do
    printf '  stages: '
    SMALL_GRAPH_SUITE_TARGET=$target "$ref/stage_costs" "$stages" < "$input"
  done
}

nauty-geng -q -C 10 0:14 > "$work/ten.g6"
{ echo "1 1 1 1"; nauty-listg -e -q "$work/ten.g6"; } > "$work/ten"
echo "== pellux, $(wc -l < "$work/ten.g6") biconnected graphs on 10 vertices, m <= 14"
per_target pellux "$work/ten" pellux

for n in 3 4 5 6 7 8 9 10; do nauty-geng -q -C "$n" 0:14; done > "$work/family.g6"
{ echo "1 1 1 1"; nauty-listg -e -q "$work/family.g6"; } > "$work/family"
echo "== pellux, the biconnected family n <= 10, m <= 14 ($(wc -l < "$work/family.g6") graphs)"
per_target pellux "$work/family" pellux

echo "== pellux, 1000000 triangles"
awk 'BEGIN { print "1 1 1 1"; for (i = 0; i < 1000000; i++) print "3 3 0 1 1 2 2 0" }' \
  > "$work/triangles"
per_target pellux "$work/triangles" pellux

set +o pipefail  # head ends nauty-geng early
nauty-geng -q -c -d3 -D3 14 | nauty-pickg -q -c2: | head -n "${BENCH_CUBIC:-8}" \
  | nauty-listg -e -q > "$work/cubic.txt"
set -o pipefail
{ echo "1 1 1 1"; cat "$work/cubic.txt"; } > "$work/cubic"
echo "== morvane, ${BENCH_CUBIC:-8} two-connected cubic graphs on 14 vertices (m = 21)"
per_target morvane "$work/cubic" morvane

echo "== morvane, 200000 copies of K4"
set +o pipefail  # head ends yes
{ echo "1 1 1 1"; yes "4 6 0 1 0 2 0 3 1 2 1 3 2 3" | head -n 200000; } > "$work/k4"
set -o pipefail
per_target morvane "$work/k4" morvane

big=72057594037927936  # 2^56, beyond the fast scan's bound at every m
{
  echo "$big -$big $big 1"
  awk -v g="${BENCH_GRAPHS:-2}" '/^14 21$/ { n++ } n <= g' "$work/cubic.txt"
} > "$work/wide"
echo "== morvane, ${BENCH_GRAPHS:-2} of those graphs at weights $big -$big $big 1"
per_target morvane "$work/wide" morvane
