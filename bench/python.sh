#!/usr/bin/env bash
# Benchmark of the Python module small_graph_suite against the pellux program (bench/python.py):
# a million triangles through pellux() calls, evaluate() and the program, beside the kernels
# alone, with the overhead of a call printed.
# Usage: bench/python.sh <build folder> [count]   (e.g. build/release)
set -euo pipefail
build=${1:?usage: python.sh <build folder> [count]}
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH=$build/python exec /usr/bin/python3 "$here/python.py" "$build/bin/pellux" "${2:-1000000}"
