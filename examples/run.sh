#!/usr/bin/env bash
# Runs every program of the suite on the bundled example inputs; $1 is the folder of the programs.
set -euo pipefail
bin=${1:?usage: run.sh <folder of the built programs>}
here=$(cd "$(dirname "$0")" && pwd)

for checker in sorvin kelmar dravon; do
  echo "== $checker"
  "$bin/$checker"
done

echo "== morvane"
"$bin/morvane" < "$here/morvane-cubic10.txt"

echo "== pellux"
"$bin/pellux" < "$here/pellux-biconnected6.txt"
