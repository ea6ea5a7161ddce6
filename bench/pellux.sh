#!/usr/bin/env bash
# Benchmark of pellux against its direct reading, in one run on the same input.
#
# Usage: bench/pellux.sh <bin folder> <reference folder>
#   <bin folder>        holds the built pellux (e.g. build/release/bin)
#   <reference folder>  holds the built pellux_reference (the bin folder of a build with tests,
#                       often the same folder)
# Input: weights 1 1 1 1, then every biconnected graph on 10 vertices with at most 14 edges,
# `nauty-geng -q -C 10 0:14 | nauty-listg -e -q` (7063 graphs, each written as "n m" and its
# edges). Needs nauty-geng and nauty-listg. Prints the best times of both (side_by_side.sh),
# their ratio, the peak resident memory of pellux over the run, whose largest tables have
# m = 14, and which vector width pellux chooses here. Exits 1 if the outputs or statuses differ.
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
graphs=$(($(wc -l < "$work/input") / 2))
echo "input: $graphs biconnected graphs on 10 vertices, m <= 14, weights 1 1 1 1"

. "$here/side_by_side.sh"
side_by_side pellux "$bin/pellux" "$ref/pellux_reference" "$work/input" "$work"
peak=$(peak_kib "$ref" "$bin/pellux" "$work/input")
echo "peak resident memory of pellux (largest table m = 14): $peak KiB ($(mib "$peak") MiB)"
