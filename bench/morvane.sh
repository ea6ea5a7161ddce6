#!/usr/bin/env bash
# Benchmark of morvane against its direct reading, in one run on the same input.
#
# Usage: bench/morvane.sh <bin folder> <reference folder> [graphs]
#   <bin folder>        holds the built morvane (e.g. build/release/bin)
#   <reference folder>  holds the built morvane_reference (the same bin folder of a build with
#                       tests, e.g. build/release/bin)
#   [graphs]            how many 2-connected cubic graphs on 14 vertices (m = 21), default 8
# Needs nauty-geng, nauty-pickg and nauty-listg. Prints the best times of both
# (side_by_side.sh), their ratio, and the peak resident memory of morvane on one graph of that
# size. Exits 1 if the outputs or statuses differ.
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

. "$here/side_by_side.sh"
side_by_side morvane "$bin/morvane" "$ref/morvane_reference" "$work/input" "$work"
peak=$(peak_kib "$ref" "$bin/morvane" "$work/one")
echo "peak resident memory of morvane at m = 21: $peak KiB ($(mib "$peak") MiB)"
