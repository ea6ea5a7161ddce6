"""Benchmark of the Python module against the program: 1,000,000 triangles through
pellux(...) calls, through evaluate() in this process and on every core, and
through the pellux program, each timed beside the kernels alone on the same
graph (one run, best of three), with the overhead a call adds to them.

Usage: PYTHONPATH=<build>/python python3 bench/python.py <build>/bin/pellux [count]
"""

import os
import subprocess
import sys
import tempfile
import time
from typing import Callable

import small_graph_suite as sgs

TRIANGLE = (3, [(0, 1), (1, 2), (2, 0)])
WEIGHTS = (1, 1, 1, 1)
# The cube with two diagonals: 8 vertices, 14 edges.
HEAVY = (8, [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5),
             (2, 6), (3, 7), (0, 6), (1, 7)])


def best(run: Callable[[], object], repeats: int = 3) -> float:
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main() -> None:
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    cores = len(os.sched_getaffinity(0))
    print(f"Highway target: {sgs.highway_target()}; {count} triangles; {cores} cores")

    def micro(seconds: float) -> str:
        return f"{seconds / count * 1e6:.3f} us"

    kernel = best(lambda: sgs._core.pellux_repeat(TRIANGLE, WEIGHTS, count))
    print(f"kernels alone (C++ loop):          {micro(kernel)} a graph")

    def calls() -> None:
        pellux, graph, weights = sgs.pellux, TRIANGLE, WEIGHTS
        for _ in range(count):
            pellux(graph, weights)

    def loop_alone() -> None:
        graph, weights = TRIANGLE, WEIGHTS
        for _ in range(count):
            (lambda g, w: None)(graph, weights)

    call = best(calls)
    empty = best(loop_alone)
    print(f"pellux((n, edges), weights) calls: {micro(call)} a call, "
          f"{micro(call - kernel)} beyond the kernels "
          f"({micro(call - kernel - empty)} beyond the kernels and a Python call of nothing)")

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "triangles.txt")
        with open(path, "w") as out:
            out.write("1 1 1 1\n" + "3 3 0 1 1 2 2 0\n" * count)
        cli = best(lambda: subprocess.run([program, path], stdout=subprocess.DEVNULL,
                                          check=True))
    print(f"pellux program, one file:          {micro(cli)} a graph, "
          f"{micro(cli - kernel)} beyond the kernels")

    graphs = [TRIANGLE] * count
    here = best(lambda: sum(1 for _ in sgs.evaluate(graphs, WEIGHTS, processes=1)), 1)
    print(f"evaluate(..., processes=1):        {micro(here)} a graph, "
          f"{micro(here - kernel)} beyond the kernels")
    spread = best(lambda: sum(1 for _ in sgs.evaluate(graphs, WEIGHTS, processes=cores)), 1)
    print(f"evaluate(..., processes={cores}):       {micro(spread)} a graph "
          f"({here / spread:.2f} times processes=1)")

    # Where the kernels' work outweighs the stream's: a graph of 14 edges, a table of 2^14 rows.
    heavy = [HEAVY] * max(1, count // 10)
    alone = best(lambda: sgs._core.pellux_repeat(HEAVY, WEIGHTS, len(heavy)), 1)
    print(f"{len(heavy)} graphs of 14 edges: kernels alone {alone / len(heavy) * 1e6:.1f} us "
          "a graph")
    single = 0.0
    for processes in sorted({1, 4, cores}):
        took = best(lambda: sum(1 for _ in sgs.evaluate(heavy, WEIGHTS, processes=processes)), 1)
        single = single or took
        print(f"  evaluate(..., processes={processes}): {took / len(heavy) * 1e6:.1f} us a graph, "
              f"{single / took:.2f} times processes=1")


if __name__ == "__main__":
    main()
