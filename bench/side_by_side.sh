# Sourced by the benchmarks: runs a program and its reference on one input, alternately and
# $BENCH_REPS times each (default 3), checks that their outputs and statuses are identical, and
# prints the smallest wall time of each and their ratio; measures a program's peak memory; and
# times a family through the shard tool.

# wall_seconds <program> <input> <output>: prints "<seconds> <status>".
wall_seconds() {
  local start end status=0
  start=$(date +%s%N)
  "$1" < "$2" > "$3" || status=$?
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v s="$status" 'BEGIN { printf "%.3f %d\n", ns / 1e9, s }'
}

# side_by_side <name> <program> <reference> <input> <scratch folder> [<reference's name>];
# exits 1 on a difference. Leaves both best times in bench_fast and bench_slow.
side_by_side() {
  local name=$1 fast=$2 slow=$3 input=$4 work=$5 slow_name=${6:-${1}_reference}
  local reps=${BENCH_REPS:-3}
  local best_fast="" best_slow="" t s fast_status slow_status
  for ((i = 0; i < reps; i++)); do
    read -r t fast_status < <(wall_seconds "$fast" "$input" "$work/fast.out")
    best_fast=$(awk -v a="$t" -v b="${best_fast:-$t}" 'BEGIN { print (a < b ? a : b) }')
    read -r s slow_status < <(wall_seconds "$slow" "$input" "$work/slow.out")
    best_slow=$(awk -v a="$s" -v b="${best_slow:-$s}" 'BEGIN { print (a < b ? a : b) }')
    if [ "$fast_status" != "$slow_status" ] || ! cmp -s "$work/fast.out" "$work/slow.out"; then
      echo "$name: outputs or statuses differ ($fast_status against $slow_status)" >&2
      exit 1
    fi
  done
  echo "outputs identical: $(wc -l < "$work/fast.out") lines, status $fast_status"
  printf '%-18s %s s (best of %d)\n' "$name:" "$best_fast" "$reps"
  printf '%-18s %s s (best of %d)\n' "$slow_name:" "$best_slow" "$reps"
  local ratio
  ratio=$(awk -v a="$best_slow" -v b="$best_fast" 'BEGIN { printf "%.1f", a / b }')
  printf '%-18s %sx\n' "ratio:" "$ratio"
  bench_fast=$best_fast bench_slow=$best_slow
}

# peak_kib <bin folder> <program> <input>: peak resident memory of the program alone, in KiB.
peak_kib() {
  if [ -x "$1/peak_memory" ]; then
    "$1/peak_memory" "$2" < "$3" 2>&1 > /dev/null | tail -n 1
  elif [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%M" "$2" < "$3" 2>&1 > /dev/null | tail -n 1
  else
    echo "unknown (build with tests for bin/peak_memory, or install GNU time)"
  fi
}

# mib <KiB>: the same figure in MiB, one decimal.
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# shard_scaling <program> <bin folder> <family.g6> <expected output> <graphs> <one-process seconds>
#   <chunks per core> <scratch folder>: times the family through tools/shard-graphs on every core
# (checking its output against one run's) and prints graphs per second and the scaling. Needs
# per_second from the caller.
shard_scaling() {
  local name=$1 bin=$2 family=$3 expected=$4 graphs=$5 single=$6 per_core=$7 work=$8
  local shard cores chunk best="" start t
  shard=$(dirname "${BASH_SOURCE[0]}")/../tools/shard-graphs
  if ! command -v parallel >/dev/null || [ ! -x "$shard" ]; then
    echo "shard tool skipped: GNU parallel or the tool is missing"
    return
  fi
  cores=$(nproc)
  chunk=$(((graphs + per_core * cores - 1) / (per_core * cores)))
  PATH="$bin:$PATH" "$shard" -j "$cores" -n "$chunk" "$name" "1 1 1 1" "$family" \
    > "$work/shard.out"  # warm-up, and the check below
  cmp -s "$work/shard.out" "$expected" || { echo "$name: sharded output differs" >&2; exit 1; }
  for ((i = 0; i < ${BENCH_REPS:-3}; i++)); do
    start=$(date +%s%N)
    PATH="$bin:$PATH" "$shard" -j "$cores" -n "$chunk" "$name" "1 1 1 1" "$family" \
      > "$work/shard.out"
    t=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
  echo "shard tool, $cores jobs, $chunk graphs a chunk: $best s (best of ${BENCH_REPS:-3})," \
    "$(per_second "$graphs" "$best") graphs/s, scaling" \
    "$(awk -v a="$single" -v b="$best" 'BEGIN { printf "%.1f", a / b }')x on $cores cores"
}
