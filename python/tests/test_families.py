"""Whole families through the module against the programs: every result's line is
the program's line, byte for byte, and its value the one --values writes and the
line's fields define; on every target the processor runs."""

import os
import re
import subprocess
import sys
from fractions import Fraction

import pytest
from conftest import WEIGHTS, defined_value, geng, run_program

import small_graph_suite as sgs

# Every biconnected graph on 3 to 7 vertices within pellux's 14 edges, and every graph on 2 to
# 5 vertices (many of which fail a test).
PELLUX_FAMILY = [g for n in range(3, 8) for g in geng("-C", str(n), "0:14")] + \
    [g for n in range(2, 6) for g in geng(str(n))]
# Every connected cubic graph on 4 to 10 vertices, and n = 6 graphs of 9 edges with a bridge
# or a loop or disconnected.
MORVANE_FAMILY = [g for n in (4, 6, 8, 10) for g in geng("-c", "-d3", "-D3", str(n))] + [
    (6, [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3), (3, 4), (4, 5), (4, 5)]),
    (6, [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3), (4, 5), (4, 5), (4, 5)]),
    (6, [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 0), (0, 3), (1, 4), (2, 2)])]

explain_line = re.compile(r"^(pellux|morvane): graph (\d+): (.*)$")


@pytest.mark.parametrize("weights", WEIGHTS)
@pytest.mark.parametrize("program,family", [("pellux", PELLUX_FAMILY),
                                            ("morvane", MORVANE_FAMILY)])
def test_family_matches_the_program(program, family, weights, target):  # type: ignore
    cli = run_program(program, weights, family, "--keep-going", "--explain", "--summary")
    assert cli.returncode in (0, 2), cli.stderr
    lines = cli.stdout.splitlines(keepends=True)
    assert len(lines) == len(family)
    reasons = {}
    for line in cli.stderr.splitlines():
        found = explain_line.match(line)
        if found:
            reasons[int(found.group(2))] = found.group(3)
    results = list(sgs.evaluate(family, weights, program, processes=1, keep_going=True))
    assert len(results) == len(family)
    # --values: each line's exact value as the program writes it after the line's fields.
    valued = run_program(program, weights, family, "--keep-going", "--values")
    values = [line.split()[-1] for line in valued.stdout.splitlines()]
    smallest = None
    for position, (result, line) in enumerate(zip(results, lines), 1):
        if line == "-\n":
            assert isinstance(result, sgs.FailedTest), position
            assert result.reason == reasons[position]
            assert result.graph == position
            continue
        assert result.line == line, position
        assert result.value == defined_value(line, weights, program == "morvane")
        assert f"{result.value.numerator}/{result.value.denominator}" == values[position - 1]
        if smallest is None or result.value < smallest[0]:
            smallest = (result.value, position)
    # The summary's smallest value (the same exact routine) and the first graph with it.
    summary = re.search(r"smallest (-?\d+)/(\d+) at graph (\d+)", cli.stderr)
    assert summary and smallest
    assert (Fraction(int(summary.group(1)), int(summary.group(2))), int(summary.group(3))) \
        == smallest


@pytest.mark.parametrize("program,arguments", [
    ("pellux", [["-C", "7", "0:14"], ["-s", "-C", "6", "0:14"], ["5"]]),
    ("morvane", [["-C", "-d3", "-D3", "10"], ["-s", "-d3", "-D3", "8"]])])
def test_graph6_and_sparse6_lines_as_nauty_listg_lists_them(program, arguments):  # type: ignore
    # geng's own lines (graph6, or sparse6 with -s), against the program on nauty-listg -e's
    # reading of the same lines.
    lines = [line for a in arguments for line in subprocess.run(
        ["nauty-geng", "-q", *a], capture_output=True, check=True).stdout.splitlines(True)]
    listed = [g for a in arguments for g in geng(*a)]
    cli = run_program(program, (3, 1, 4, 1), listed, "--keep-going")
    results = sgs.evaluate(lines, (3, 1, 4, 1), program, processes=1, keep_going=True)
    assert [r.line if not isinstance(r, sgs.FailedTest) else "-\n" for r in results] == \
        cli.stdout.splitlines(keepends=True)
    assert getattr(sgs, program)(lines[0].decode(), (3, 1, 4, 1)).line == \
        run_program(program, (3, 1, 4, 1), listed[:1]).stdout


def test_edges_of_the_winner_and_the_pair():  # type: ignore[no-untyped-def]
    triangle = sgs.pellux((3, [(0, 1), (1, 2), (2, 0)]), (1, 1, 1, 1))
    assert triangle.line == "6 2 1 7 0 9 40\n"
    assert triangle.edges == ((1, 2), (2, 0))
    assert triangle.value == Fraction(14, 5)
    assert repr(triangle) == ("PelluxResult(mask=6, kind=2, side=1, x=7, y=0, den0=9, "
                              "den1=40, value=Fraction(14, 5))")
    k4 = sgs.morvane((4, [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3)]), (1, 1, 1, 1))
    assert (k4.edge, k4.mask, k4.value) == (0, 44, Fraction(1216, 165))
    assert k4.edges == ((0, 3), (1, 2), (2, 3))
    assert k4.pair_edge == (0, 1)
    assert k4.upper_edges == ((0, 1), (0, 3), (1, 2), (2, 3))
    with pytest.raises(AttributeError):
        k4.mask = 1  # type: ignore[misc]


def test_networkx_graphs_in_their_edge_order():  # type: ignore[no-untyped-def]
    nx = pytest.importorskip("networkx")
    # Nodes named, two parallel edges and a loop: vertices by order=, edges in
    # graph.edges(keys=True) order and named by those triples.
    multi = nx.MultiGraph()
    multi.add_edges_from([("b", "a"), ("a", "c"), ("c", "b"), ("a", "c"), ("c", "c")])
    order = ["a", "b", "c"]
    named = list(multi.edges(keys=True))
    index = {v: i for i, v in enumerate(order)}
    plain = (3, [(index[u], index[v]) for u, v, _ in named])
    result = sgs.pellux(multi, (2, 3, 5, 7), order=order)
    assert result.line == sgs.pellux(plain, (2, 3, 5, 7)).line
    assert result.line == run_program("pellux", (2, 3, 5, 7), [plain]).stdout
    chosen = [named[j] for j in range(len(named)) if result.mask >> j & 1]
    assert list(result.edges) == chosen
    petersen = nx.petersen_graph()
    assert sgs.morvane(petersen, (1, 1, 1, 1)).line == run_program(
        "morvane", (1, 1, 1, 1), [(10, list(petersen.edges()))]).stdout


@pytest.mark.parametrize("name", sgs.supported_targets())
def test_the_target_variable_holds_the_kernels(name):  # type: ignore[no-untyped-def]
    env = dict(os.environ, SMALL_GRAPH_SUITE_TARGET=name.lower())
    shown = subprocess.run([sys.executable, "-c",
                            "import small_graph_suite as s; print(s.highway_target())"],
                           env=env, capture_output=True, text=True, timeout=60)
    assert shown.stdout == name + "\n", shown.stderr


def test_an_unknown_target_stops_the_import():  # type: ignore[no-untyped-def]
    env = dict(os.environ, SMALL_GRAPH_SUITE_TARGET="NEON" if os.uname().machine == "x86_64"
               else "AVX2")
    failed = subprocess.run([sys.executable, "-c", "import small_graph_suite"], env=env,
                            capture_output=True, text=True, timeout=60)
    assert failed.returncode != 0
    assert "ImportError: SMALL_GRAPH_SUITE_TARGET=" in failed.stderr
    assert "not a target that this processor and build run" in failed.stderr


def test_threads_at_once_get_what_one_thread_gets():  # type: ignore[no-untyped-def]
    # The kernels run without the GIL, each thread on evaluators of its own.
    from concurrent.futures import ThreadPoolExecutor
    pellux_graphs = [g for g in PELLUX_FAMILY if g[0] >= 6]
    cubic = MORVANE_FAMILY

    def answer(program: str, graph: tuple) -> str:  # type: ignore[type-arg]
        try:
            return getattr(sgs, program)(graph, (2, 3, 5, 7)).line  # type: ignore[no-any-return]
        except sgs.FailedTest as failed:
            return failed.reason

    def lines(index: int) -> list:  # type: ignore[type-arg]
        if index % 2:
            return [answer("morvane", g) for g in cubic]
        return [answer("pellux", g) for g in pellux_graphs]

    alone = [lines(0), lines(1)]
    with ThreadPoolExecutor(8) as pool:
        together = list(pool.map(lines, range(16)))
    assert together == [alone[i % 2] for i in range(16)]
