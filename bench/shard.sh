#!/usr/bin/env bash
# Benchmark of the shard tool on this machine, side by side in one run: its speed-up on every
# core against one process, and what each chunk costs it.
#
# Usage: bench/shard.sh <bin folder> [<other shard tool>]
#   <bin folder>        holds the built morvane and pellux (e.g. build/release/bin)
#   <other shard tool>  optional: another build of shard-graphs (an earlier commit's, say),
#                       whose cost per chunk is timed alternately with this one's
# Speed-up: morvane over the first BENCH_GRAPHS (default 120) two-connected cubic graphs on 14
# vertices (BENCH_COPIES times, default once) at weights 1 1 1 1, one process against tools/shard-graphs with a job on every core
# (default chunks, one chunk a core, one graph a chunk; the outputs must be identical), and
# against a process on every core over an even split without the tool, which is what the
# machine itself gives (its other load, memory shared by the 32 MiB tables). Cost per chunk:
# pellux over the 391 biconnected graphs on 7 vertices, one graph a chunk (pellux's own work
# is a few milliseconds in all), less one process's time, over the chunks. Best of BENCH_REPS
# (default 3) each. Exits 1 if any outputs differ.
set -euo pipefail
bin=$(cd "${1:?usage: shard.sh <bin folder> [<other shard tool>]}" && pwd)
other=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
tool=$here/../tools/shard-graphs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/side_by_side.sh"
reps=${BENCH_REPS:-3}
cores=$(nproc)

# best_seconds <output> <command>...: the best wall time of the command over the repetitions.
best_seconds() {
  local output=$1 best="" start t
  shift
  for ((i = 0; i < reps; i++)); do
    start=$(date +%s%N)
    "$@" > "$output"
    t=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
  echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

count=${BENCH_GRAPHS:-120}
set +o pipefail  # head ends nauty-geng early
nauty-geng -q -C -d3 -D3 14 | head -n "$count" > "$work/once.g6"
set -o pipefail
# BENCH_COPIES (default 1) copies of those graphs one after the other, for a family whose one
# run lasts long enough that what the tool costs once (about a quarter of a second) is noise.
for ((i = 0; i < ${BENCH_COPIES:-1}; i++)); do cat "$work/once.g6"; done > "$work/cubic.g6"
count=$(wc -l < "$work/cubic.g6")
{ echo "1 1 1 1"; nauty-listg -e -q "$work/cubic.g6"; } > "$work/cubic.in"
echo "== speed-up: morvane, $count two-connected cubic graphs on 14 vertices, $cores cores"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
read -r single _ < <(wall_seconds "$bin/morvane" "$work/cubic.in" "$work/one.out")
for ((i = 1; i < reps; i++)); do
  read -r t _ < <(wall_seconds "$bin/morvane" "$work/cubic.in" "$work/one.out")
  single=$(awk -v a="$t" -v b="$single" 'BEGIN { print (a < b ? a : b) }')
done
echo "one process: $single s (best of $reps)"
# The machine's own bound: a process on each core over an even split, without the tool.
split -n "l/$cores" "$work/cubic.g6" "$work/part."
start=$(date +%s%N)
for part in "$work"/part.*; do
  { echo "1 1 1 1"; nauty-listg -e -q "$part"; } | "$bin/morvane" > "$part.out" &
done
wait
plain=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
echo "$cores processes over an even split, no tool: $plain s, speed-up $(ratio "$single" "$plain")x"
per_core=$(((count + cores - 1) / cores))
for chunking in "" "-n $per_core" "-n 1"; do
  # shellcheck disable=SC2086
  sharded=$(best_seconds "$work/shard.out" "$tool" -j "$cores" $chunking "$bin/morvane" \
    "1 1 1 1" "$work/cubic.g6")
  cmp -s "$work/shard.out" "$work/one.out" || { echo "sharded output differs" >&2; exit 1; }
  echo "shard tool, -j $cores ${chunking:-(default chunks)}: $sharded s, speed-up" \
    "$(ratio "$single" "$sharded")x"
done
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

# The cost of a chunk is the slope between two runs, one graph a chunk: 391 graphs and 131,
# so that what a run costs once (its start, the copy, its end) cancels out.
nauty-geng -q -C 7 0:14 > "$work/small.g6"
head -n 131 "$work/small.g6" > "$work/short.g6"
for family in small short; do
  { echo "1 1 1 1"; nauty-listg -e -q "$work/$family.g6"; } | "$bin/pellux" > "$work/$family.out"
done
echo "== cost per chunk: pellux, one graph a chunk, -j $cores, 391 chunks against 131"
# chunk_seconds <tool> <family>: one run of the tool over the family, one graph a chunk.
chunk_seconds() {
  local start
  start=$(date +%s%N)
  "$1" -n 1 -j "$cores" "$bin/pellux" "1 1 1 1" "$work/$2.g6" > "$work/chunked.out"
  cmp -s "$work/chunked.out" "$work/$2.out" || { echo "$1: output differs" >&2; exit 1; }
  awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
lower() { awk -v a="$1" -v b="${2:-$1}" 'BEGIN { print (a < b ? a : b) }'; }
# Alternately, so that the machine's other load falls on both tools alike.
declare -A best=()
tools=("$tool")
[ -z "$other" ] || tools+=("$other")
for ((i = 0; i < ${BENCH_REPS:-3} + 2; i++)); do
  for t in "${tools[@]}"; do
    for family in small short; do
      best[$t.$family]=$(lower "$(chunk_seconds "$t" "$family")" "${best[$t.$family]:-}")
    done
  done
done
for t in "${tools[@]}"; do
  echo "$t: $(awk -v a="${best[$t.small]}" -v b="${best[$t.short]}" \
    'BEGIN { printf "%.2f", (a - b) * 1000 / 260 }') ms a chunk (${best[$t.small]} s for 391," \
    "${best[$t.short]} s for 131)"
done
