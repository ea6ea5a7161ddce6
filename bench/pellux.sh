#!/usr/bin/env bash
# Benchmark of pellux against its direct reading, in one run on the same input.
#
# Usage: bench/pellux.sh <bin folder> <reference folder>
#   <bin folder>        holds the built pellux (e.g. build/release/bin)
#   <reference folder>  holds the built pellux_reference (the bin folder of a build with tests,
#                       often the same folder)
# Input: weights 1 1 1 1, then every biconnected graph on 10 vertices with at most 14 edges,
# `nauty-geng -q -C 10 0:14 | nauty-listg -e -q` (7063 graphs, each written as "n m" and its
# edges). Needs nauty-geng and nauty-listg. Prints both times, their ratio, and the peak
# resident memory of pellux over the run, whose largest tables have m = 14 (GNU time, or
# bench/peak_memory.cpp compiled on the spot when /usr/bin/time is absent), and which vector
# width pellux chooses here. Exits 1 if the outputs or exit statuses differ.
set -euo pipefail
bin=${1:?usage: pellux.sh <bin folder> <reference folder>}
ref=${2:?usage: pellux.sh <bin folder> <reference folder>}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{ echo "1 1 1 1"; nauty-geng -q -C 10 0:14 | nauty-listg -e -q; } > "$work/input"
if grep -qw avx2 /proc/cpuinfo 2>/dev/null; then
  echo "processor has AVX2: pellux runs its eight-lane transform and filter"
else
  echo "no AVX2 found: pellux runs its four-lane (SSE2) transform and filter"
fi
echo "input: $(($(wc -l < "$work/input") / 2)) biconnected graphs on 10 vertices, m <= 14, weights 1 1 1 1"

seconds() {  # seconds <program>: runs it on the input, prints the wall time and the status
  local start end status=0
  start=$(date +%s%N)
  "$1" < "$work/input" > "$work/$(basename "$1").out" || status=$?
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v s="$status" 'BEGIN { printf "%.3f %d\n", ns / 1e9, s }'
}

read -r fast fast_status < <(seconds "$bin/pellux")
read -r slow slow_status < <(seconds "$ref/pellux_reference")
if [ "$fast_status" != "$slow_status" ] || ! cmp -s "$work/pellux.out" "$work/pellux_reference.out"; then
  echo "outputs or statuses differ (pellux $fast_status, pellux_reference $slow_status)" >&2
  exit 1
fi
echo "outputs identical: $(wc -l < "$work/pellux.out") lines, status $fast_status"
echo "pellux:           $fast s"
echo "pellux_reference: $slow s"
echo "ratio:            $(awk -v a="$slow" -v b="$fast" 'BEGIN { printf "%.1f", a / b }')x"

if [ -x /usr/bin/time ]; then
  peak=$(/usr/bin/time -f "%M" "$bin/pellux" < "$work/input" 2>&1 > /dev/null | tail -n 1)
else
  "${CXX:-c++}" -O2 -o "$work/peak_memory" "$here/peak_memory.cpp"
  peak=$("$work/peak_memory" "$bin/pellux" < "$work/input" 2>&1 > /dev/null | tail -n 1)
fi
echo "peak resident memory of pellux (largest table m = 14): $peak KiB ($(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MiB)"
