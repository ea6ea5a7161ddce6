#!/usr/bin/env bash
# Runs each checker next to its reference build (Check::evaluate read directly), checks that
# their outputs are byte-identical, and prints the ratio of their wall times.
# Usage: bench/checkers.sh <bin folder of a build> [repetitions, default 3]
# Both programs of a pair are timed in the same loop, alternately, so machine noise hits
# both; each time is the smallest of the repetitions.
set -euo pipefail
bin=${1:?usage: checkers.sh <bin folder of a build> [repetitions]}
reps=${2:-3}

now() { date +%s.%N; }

# Wall time in seconds of one run of "$1", its output to $2.
time_once() {
  local start end
  start=$(now)
  "$1" >"$2"
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

status=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%-8s %10s %10s %7s %s\n' checker fast_s ref_s ratio output
for checker in sorvin kelmar dravon; do
  fast=$bin/$checker
  ref=$bin/${checker}_reference
  for program in "$fast" "$ref"; do
    [[ -x $program ]] || { echo "missing $program" >&2; exit 2; }
  done
  best_fast=1000000
  best_ref=1000000
  for ((i = 0; i < reps; i++)); do
    best_fast=$(min "$best_fast" "$(time_once "$fast" "$tmp/fast")")
    best_ref=$(min "$best_ref" "$(time_once "$ref" "$tmp/ref")")
  done
  if cmp -s "$tmp/fast" "$tmp/ref"; then same=identical; else same=DIFFERENT; status=1; fi
  awk -v c="$checker" -v f="$best_fast" -v r="$best_ref" -v o="$same" \
    'BEGIN { printf "%-8s %10.4f %10.4f %7.2f %s\n", c, f, r, r / f, o }'
done
exit $status
