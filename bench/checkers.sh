#!/usr/bin/env bash
# Runs each checker next to its reference build (Check::evaluate read directly), checks that
# their outputs are byte-identical, and prints the ratio of their best wall times.
# Usage: bench/checkers.sh <bin folder of a build with tests> [repetitions, default 3]
# Both programs of a pair are timed in the same loop, alternately, so machine noise hits both.
set -euo pipefail
bin=${1:?usage: checkers.sh <bin folder of a build with tests> [repetitions]}
export BENCH_REPS=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/side_by_side.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for checker in sorvin kelmar dravon; do
  echo "-- $checker, whole run"
  side_by_side "$checker" "$bin/$checker" "$bin/${checker}_reference" /dev/null "$work"
done
