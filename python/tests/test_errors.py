"""What the module refuses, and how: a failed test is FailedTest with the reason
--explain gives; bad input is ValueError naming what is wrong, as the program
refuses it with status 1; a weight outside 64 bits is OverflowError, never a
wrap; a value of the wrong type is TypeError."""

import re

import pytest
from conftest import run_program

import small_graph_suite as sgs

ONES = (1, 1, 1, 1)
K4 = [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3)]

# program, graph, weights, exception, what its message says (a regular expression).
CASES = [
    ("pellux", (3, [(0, 1), (1, 2)]), ONES, sgs.FailedTest, r"^mask 2: v = 0 < 1$"),
    ("pellux", (4, [(0, 1), (2, 3)]), ONES, sgs.FailedTest, r"^mask \d+: "),
    ("pellux", (2, []), ONES, sgs.FailedTest, r"^mask 0: "),
    ("morvane", (6, K4 + [(3, 4), (4, 5), (4, 5)]), ONES, sgs.FailedTest, r"spanning tree"),
    ("morvane", (6, K4 + [(4, 5)] * 3), ONES, sgs.FailedTest, r"disconnected"),
    ("pellux", (11, []), ONES, ValueError, r"more than 10 vertices"),
    ("pellux", (1, []), ONES, ValueError, r"fewer than 2 vertices"),
    ("pellux", (3, [(0, 1)] * 15), ONES, ValueError, r"more than 14 edges"),
    ("pellux", (2**40, []), ONES, ValueError, r"vertex count 1099511627776 is out of range"),
    ("pellux", (-2**70, []), ONES, ValueError, r"vertex count -\d+ is out of range"),
    ("pellux", (3, [(0, 1), (0, 3)]), ONES, ValueError, r"edge 1, \(0, 3\): vertex 3 is "
     r"outside 0 to 2"),
    ("pellux", (3, [(-1, 0)]), ONES, ValueError, r"vertex -1 is outside 0 to 2"),
    ("pellux", (3, [(0, 2**70)]), ONES, ValueError, r"vertex 1180591620717411303424 is outside"),
    ("pellux", (3, [(0, 1, 2)]), ONES, ValueError, r"edge 0, \(0, 1, 2\), does not have two"),
    ("pellux", (3,), ONES, ValueError, r"\(n, edges\) expected"),
    ("morvane", (4, K4[:5]), ONES, ValueError, r"edge count 5 does not fit 4 vertices"),
    ("morvane", (3, [(0, 1)] * 4), ONES, ValueError, r"vertex count 3 is outside 4 to 14"),
    ("morvane", (15, [(0, 1)] * 22), ONES, ValueError, r"vertex count 15 is outside 4 to 14"),
    ("pellux", (3, K4[:2]), (1, 1, 1), ValueError, r"four integers expected, got 3"),
    ("pellux", (3, K4[:2]), (1, 1, 1, 1, 1), ValueError, r"four integers expected, got 5"),
    ("pellux", (3, K4[:2]), (1, 1, 1, 2**63), OverflowError, r"weight 4 of 4, 9223372036854775808,"
     r" is outside the signed 64-bit range"),
    ("morvane", (4, K4), (-2**63 - 1, 1, 1, 1), OverflowError, r"weight 1 of 4"),
    ("pellux", (3, K4[:2]), (1, 1, 1.0, 1), TypeError, r"integer"),
    ("pellux", (3, K4[:2]), "1111", TypeError, r"four integers"),
    ("pellux", (3.0, K4[:2]), ONES, TypeError, r"integer"),
    ("pellux", (3, [(0, 1.5)]), ONES, TypeError, r"integer"),
    ("pellux", (3, ["01"]), ONES, TypeError, r"pair of vertices"),
    ("pellux", (3, None), ONES, TypeError, r"vertex pairs"),
    ("pellux", 3.5, ONES, TypeError, r"\(n, edges\) expected"),
    ("pellux", "K~~~~~~~~~~~", ONES, ValueError, r"12 vertices, more than 10"),
    ("pellux", ";Bw", ONES, ValueError, r"incremental sparse6 line \";Bw\": .* no graph before"),
    ("pellux", "B w", ONES, ValueError, r"graph6 line"),
    ("morvane", "Bw", ONES, ValueError, r"vertex count 3 is outside 4 to 14"),
]


def as_text(value: object) -> bool:
    """Whether the program could be given this value as a decimal token."""
    return isinstance(value, int)


@pytest.mark.parametrize("program,graph,weights,error,message", CASES)
def test_refused(program, graph, weights, error, message):  # type: ignore[no-untyped-def]
    with pytest.raises(error) as raised:
        getattr(sgs, program)(graph, weights)
    assert re.search(message, str(raised.value)), str(raised.value)
    # The program, given the same input as text where it can be, refuses it the same way.
    if error is TypeError or not isinstance(graph, tuple) or len(graph) != 2:
        return
    n, edges = graph
    if len(weights) != 4 and error is ValueError:
        return
    if not all(len(e) == 2 for e in edges):
        return
    cli = run_program(program, weights, [graph], "--explain")
    assert cli.stdout == ""
    if error is sgs.FailedTest:
        assert cli.returncode == 2
        assert cli.stderr == f"{program}: graph 1: {raised.value.reason}\n"
        assert raised.value.graph is None
    else:
        assert cli.returncode == 1, cli.stderr


def test_weights_at_the_ends_of_the_range_are_exact():  # type: ignore[no-untyped-def]
    weights = (-2**63, 2**63 - 1, 2**63 - 1, -2**63)
    result = sgs.pellux((3, [(0, 1), (1, 2), (2, 0)]), weights)
    assert result.weights == weights
    assert result.line == run_program("pellux", weights, [(3, [(0, 1), (1, 2), (2, 0)])]).stdout


def test_networkx_graphs_refused():  # type: ignore[no-untyped-def]
    nx = pytest.importorskip("networkx")
    named = nx.Graph([("a", "b"), ("b", "c"), ("c", "a")])
    table = [
        (named, None, ValueError, r"nodes are not 0 \.\.\. n-1; give order="),
        (named, ["a", "b"], ValueError, r"node 'c' of the graph is missing"),
        (named, ["a", "b", "b"], ValueError, r"node 'b' is given twice"),
        (named, ["a", "b", "z"], ValueError, r"node 'z' is not in the graph"),
        (nx.DiGraph([(0, 1), (1, 2), (2, 0)]), None, TypeError, r"directed"),
        (nx.path_graph(11), None, ValueError, r"more than 10 vertices"),
        ((3, [(0, 1)]), [0, 1, 2], ValueError, r"order: only for a networkx graph"),
    ]
    for graph, order, error, message in table:
        with pytest.raises(error, match=message):
            sgs.pellux(graph, ONES, order=order)
    # Edges in graph.edges() order, (a, b), (a, c), (b, c): the triangle's mask 6.
    assert sgs.pellux(named, ONES, order=["a", "b", "c"]).edges == (("a", "c"), ("b", "c"))
