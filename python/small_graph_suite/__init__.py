"""pellux and morvane in process, with exact values.

    >>> import networkx as nx
    >>> import small_graph_suite as sgs
    >>> r = sgs.pellux(nx.cycle_graph(3), (1, 1, 1, 1))
    >>> r.value, r.edges
    (Fraction(14, 5), ((0, 2), (1, 2)))

A graph is a networkx Graph or MultiGraph (nodes 0 ... n-1, or any nodes with an
``order=`` list saying which are vertices 0, 1, ...), a graph6 or sparse6 line
(str or bytes; its edges in ``nauty-listg -e`` order) or ``(n, edges)``; weights
are four integers (x_weight0, y_weight0, x_weight1, y_weight1), each within the
signed 64-bit range. Edge j is the j-th edge in the order given (for networkx,
``graph.edges(keys=True)`` order), bit j of a mask. The kernels are those of
the programs, run with the GIL released on the target ``highway_target()``
names (SMALL_GRAPH_SUITE_TARGET holds it to another, as for the programs).
"""

from typing import Any, Hashable, Optional, Sequence

from small_graph_suite import _core, _graphs
from small_graph_suite._checkers import CheckerReport, checkers
from small_graph_suite._core import MorvaneResult, PelluxResult
from small_graph_suite._errors import FailedTest
from small_graph_suite._evaluate import evaluate

__all__ = ["pellux", "morvane", "evaluate", "checkers", "PelluxResult", "MorvaneResult",
           "CheckerReport", "FailedTest", "highway_target", "supported_targets"]


def pellux(graph: Any, weights: Sequence[int],
           order: Optional[Sequence[Hashable]] = None) -> PelluxResult:
    """The result of pellux for one graph (2 <= n <= 10, m <= 14 edges).

    Raises FailedTest (with --explain's reason) when the graph fails a test of
    the scan, ValueError for a graph beyond the limits or a vertex out of range,
    TypeError for a value that is not a graph or not an integer, OverflowError
    for a weight outside the signed 64-bit range.
    """
    if order is None and type(graph) is tuple:
        return _core.pellux(graph, weights)
    plain, names = _graphs.plain(graph, order, "pellux")
    return _core.pellux(plain, weights, names)


def morvane(graph: Any, weights: Sequence[int],
            order: Optional[Sequence[Hashable]] = None) -> MorvaneResult:
    """The result of morvane for one graph (4 <= n <= 14, m = n + n // 2 edges).

    The winning pair is the edge subsets ``mask`` and ``mask + 2**edge``:
    ``edges``, ``upper_edges`` and ``pair_edge`` name them. Raises as pellux
    does; a graph with the wrong edge count is a ValueError.
    """
    if order is None and type(graph) is tuple:
        return _core.morvane(graph, weights)
    plain, names = _graphs.plain(graph, order, "morvane")
    return _core.morvane(plain, weights, names)


def highway_target() -> str:
    """The Highway target the kernels run ("AVX2", "SSE4", "SCALAR", ...)."""
    return _core.highway_target()


def supported_targets() -> list:  # type: ignore[type-arg]
    """Every target the kernels can run on this processor, best first."""
    return _core.supported_targets()
