#!/usr/bin/env bash
# Benchmark of morvane against its direct reading, in one run on the same input.
#
# Usage: bench/morvane.sh <bin folder> <reference folder> [graphs]
#   <bin folder>        holds the built morvane (e.g. build/release/bin)
#   <reference folder>  holds the built morvane_reference (the same bin folder of a build with
#                       tests, e.g. build/release/bin)
#   [graphs]            how many 2-connected cubic graphs on 14 vertices (m = 21), default 8
# Needs nauty-geng, nauty-pickg and nauty-listg. Prints both times, their ratio, and the peak
# resident memory of morvane on one graph of that size (GNU time, or bench/peak_memory.cpp
# compiled on the spot when /usr/bin/time is absent). Exits 1 if the outputs differ.
set -euo pipefail
bin=${1:?usage: morvane.sh <bin folder> <reference folder> [graphs]}
ref=${2:?usage: morvane.sh <bin folder> <reference folder> [graphs]}
count=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Weights 1 1 1 1, then the graphs as nauty-listg -e writes them ("n m", then the edges).
# (head ends nauty-geng early, so the pipelines are not checked with pipefail).
set +o pipefail
nauty-geng -q -c -d3 -D3 14 | nauty-pickg -q -c2: | head -n "$count" > "$work/graphs.g6"
set -o pipefail
{ echo "1 1 1 1"; nauty-listg -e -q "$work/graphs.g6"; } > "$work/input"
{ echo "1 1 1 1"; head -n 1 "$work/graphs.g6" | nauty-listg -e -q; } > "$work/one"
echo "input: $count 2-connected cubic graphs on 14 vertices (m = 21), weights 1 1 1 1"

seconds() {  # seconds <program>: runs it on the input, prints the wall time
  local start end
  start=$(date +%s%N)
  "$1" < "$work/input" > "$work/$(basename "$1").out"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

fast=$(seconds "$bin/morvane")
slow=$(seconds "$ref/morvane_reference")
if ! cmp -s "$work/morvane.out" "$work/morvane_reference.out"; then
  echo "outputs differ" >&2
  exit 1
fi
echo "outputs identical: $(wc -l < "$work/morvane.out") lines"
echo "morvane:           $fast s"
echo "morvane_reference: $slow s"
echo "ratio:             $(awk -v a="$slow" -v b="$fast" 'BEGIN { printf "%.1f", a / b }')x"

if [ -x /usr/bin/time ]; then
  peak=$(/usr/bin/time -f "%M" "$bin/morvane" < "$work/one" 2>&1 > /dev/null | tail -n 1)
else
  "${CXX:-c++}" -O2 -o "$work/peak_memory" "$here/peak_memory.cpp"
  peak=$("$work/peak_memory" "$bin/morvane" < "$work/one" 2>&1 > /dev/null | tail -n 1)
fi
echo "peak resident memory of morvane at m = 21: $peak KiB ($(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MiB)"
