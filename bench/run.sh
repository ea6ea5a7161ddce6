#!/usr/bin/env bash
# The whole benchmark: builds the release preset (programs and the direct reference builds),
# then runs each program next to its reference on nauty-generated families, checks that the
# outputs are identical and prints the speed ratios and peak memory; then, on the inputs of the
# speed table, the ratio of each Highway target this processor supports and the cost of each
# stage (targets.sh); tiny graphs by the million, where reading and writing are the cost
# (tiny.sh); and what an empty run of each evaluator costs beside /bin/true
# (start_up.sh). Needs nauty.
#   bash bench/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
if ! command -v nauty-geng >/dev/null; then
  echo "bench: install nauty first (apt-get install nauty)" >&2
  exit 1
fi
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=build/release/bin

echo "== start-up: empty runs"
bash "$here/start_up.sh" "$bin"
echo
echo "== checkers (whole runs)"
bash "$here/checkers.sh" "$bin" 3
echo
echo "== pellux"
bash "$here/pellux.sh" "$bin" "$bin"
echo
echo "== graph6 input"
bash "$here/graph6.sh" "$bin"
echo
echo "== morvane"
bash "$here/morvane.sh" "$bin" "$bin"
echo
echo "== tiny graphs"
bash "$here/tiny.sh" "$bin" "$bin"
echo
echo "== each Highway target"
bash "$here/targets.sh" "$bin" "$bin"
