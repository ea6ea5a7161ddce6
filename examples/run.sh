#!/usr/bin/env bash
# Runs every program of the suite on the bundled example inputs; $1 is the folder of the programs,
# and, where the Python module was built, $2 the interpreter and $3 the folder it is in.
set -euo pipefail
bin=${1:?usage: run.sh <folder of the built programs> [<python3> <folder of the module>]}
here=$(cd "$(dirname "$0")" && pwd)

for checker in sorvin kelmar dravon; do
  echo "== $checker"
  "$bin/$checker"
done

echo "== pellux, every biconnected graph on 6 vertices with at most 14 edges"
"$bin/pellux" < "$here/pellux-biconnected6.txt"

echo "== morvane, every 2-connected cubic graph on 10 vertices"
"$bin/morvane" < "$here/morvane-cubic10.txt"

if [ $# -ge 3 ]; then
  echo "== the Python module small_graph_suite, on the same graphs as pellux"
  PYTHONPATH=$3 "$2" "$here/notebook.py"
fi
