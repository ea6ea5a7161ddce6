#!/usr/bin/env bash
# The graph6 input against the nauty-listg text path, as whole pipelines side by side in one run:
# 1,000,000 triangles (graph6 "Bw"), once through `nauty-listg -e -q` with the weights line in
# front and pellux, once straight into pellux --graph6 --weights. Both must write the same lines;
# prints the best time of each (of $BENCH_REPS, default 3) and their ratio.
#   bash bench/graph6.sh <bin folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/side_by_side.sh
source "$here/side_by_side.sh"
bin=$(cd "${1:-$here/../build/release/bin}" && pwd)
command -v nauty-listg > /dev/null || { echo "graph6.sh: nauty-listg is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 1000000; i++) print "Bw" }' > "$work/triangles.g6"
cat > "$work/graph6" <<SCRIPT
#!/bin/sh
exec "$bin/pellux" --weights='1 1 1 1' --graph6
SCRIPT
cat > "$work/listg" <<SCRIPT
#!/bin/sh
{ echo 1 1 1 1; nauty-listg -e -q; } | "$bin/pellux"
SCRIPT
chmod +x "$work/graph6" "$work/listg"
echo "== 1000000 triangles as graph6, weights 1 1 1 1"
side_by_side "pellux --graph6" "$work/graph6" "$work/listg" "$work/triangles.g6" "$work" \
  "nauty-listg | pellux"
