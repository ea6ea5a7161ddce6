#!/usr/bin/env bash
# Benchmark of tiny graphs, where the cost a graph is reading, setting up and writing rather than
# the table: pellux and morvane against their direct readings, each ratio side by side in one run.
#
# Usage: bench/tiny.sh <bin folder> <reference folder> [<earlier bin folder>]
#   <bin folder>          holds the built pellux and morvane (e.g. build/release/bin)
#   <reference folder>    holds the built pellux_reference and morvane_reference (the bin folder
#                         of a build with tests, often the same folder)
#   <earlier bin folder>  optional: another build's programs, timed side by side with these
# Inputs, at weights 1 1 1 1: 1,000,000 one-edge graphs `2 1 0 1` and 1,000,000 triangles
# (pellux), 300,000 copies of K4 (morvane); BENCH_TINY_GRAPHS scales all three (default 1,
# e.g. 0.1). Prints each pair of best times, their ratio (side_by_side.sh) and the cost a graph
# in nanoseconds. Exits 1 if any outputs or statuses differ.
set -euo pipefail
bin=${1:?usage: tiny.sh <bin folder> <reference folder> [<earlier bin folder>]}
ref=${2:?usage: tiny.sh <bin folder> <reference folder> [<earlier bin folder>]}
earlier=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/side_by_side.sh"

scale=${BENCH_TINY_GRAPHS:-1}
count() { awk -v c="$1" -v s="$scale" 'BEGIN { printf "%d", c * s }'; }
per_graph() { awk -v s="$1" -v g="$2" 'BEGIN { printf "%.0f", s * 1e9 / g }'; }

# tiny <program> <name> <graphs> <graph line>
tiny() {
  local program=$1 name=$2 graphs=$3 line=$4
  awk -v g="$graphs" -v l="$line" 'BEGIN { print "1 1 1 1"; for (i = 0; i < g; i++) print l }' \
    > "$work/input"
  echo "== $graphs $name through $program, weights 1 1 1 1"
  side_by_side "$program" "$bin/$program" "$ref/${program}_reference" "$work/input" "$work"
  echo "a graph: $program $(per_graph "$bench_fast" "$graphs") ns," \
    "${program}_reference $(per_graph "$bench_slow" "$graphs") ns"
  if [ -n "$earlier" ]; then
    side_by_side "$program" "$bin/$program" "$earlier/$program" "$work/input" "$work" \
      "${program}_earlier"
  fi
}

tiny pellux "one-edge graphs" "$(count 1000000)" "2 1 0 1"
tiny pellux triangles "$(count 1000000)" "3 3 0 1 1 2 2 0"
tiny morvane "copies of K4" "$(count 300000)" "4 6 0 1 0 2 0 3 1 2 1 3 2 3"
