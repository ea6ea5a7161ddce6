"""The graphs the evaluators accept, as (n, edges) of vertex numbers and the names
of their edges.

A networkx Graph or MultiGraph has nodes 0 ... n-1, or any hashable nodes and an
``order`` list saying which are vertices 0, 1, ...; its edges are taken in the
order ``graph.edges()`` gives them (``graph.edges(keys=True)`` for a
MultiGraph), and named by those tuples in the results. ``(n, edges)`` is a vertex
count and a sequence of vertex pairs, taken as they are. A str or bytes is a
graph6, sparse6 or incremental sparse6 line (a line end and a >>graph6<< or
>>sparse6<< header allowed), read by the programs' own decoder: its edges come in
the order ``nauty-listg -e`` lists them, as ``pellux --graph6`` takes them.
"""

from typing import Any, Hashable, Optional, Sequence, Tuple

from small_graph_suite import _core

Plain = Tuple[int, Sequence[Tuple[int, int]]]


def _networkx_graph_type() -> Optional[type]:
    try:
        import networkx  # type: ignore[import]
    except ImportError:
        return None
    return networkx.Graph  # type: ignore[no-any-return]


def is_networkx(graph: Any) -> bool:
    if type(graph).__module__.split(".")[0] != "networkx":
        return False
    graph_type = _networkx_graph_type()
    return graph_type is not None and isinstance(graph, graph_type)


def plain(graph: Any, order: Optional[Sequence[Hashable]], program: str,
          lines: Optional[Any] = None) -> Tuple[Any, Any]:
    """(n, edges) and the edges' names (None: by their vertex numbers). `lines`
    decodes a stream's graph6 and sparse6 lines, one after another; without it a
    line stands alone (an incremental sparse6 line is then refused)."""
    if is_networkx(graph):
        return _from_networkx(graph, order)
    if isinstance(graph, (str, bytes)):
        if order is not None:
            raise ValueError("order: only for a networkx graph")
        decoder = lines if lines is not None else _core.NautyLines(program)
        return decoder.graph(graph), None
    if order is not None:
        raise ValueError("order: only for a networkx graph")
    return graph, None


def _from_networkx(graph: Any, order: Optional[Sequence[Hashable]]) -> Tuple[Any, Any]:
    if graph.is_directed():
        raise TypeError("graph: a directed networkx graph; the evaluators take undirected "
                        "graphs (Graph or MultiGraph)")
    if order is None:
        n = graph.number_of_nodes()
        if any(not isinstance(v, int) or isinstance(v, bool) or not 0 <= v < n
               for v in graph.nodes):
            raise ValueError("graph: its nodes are not 0 ... n-1; give order=[...] to say "
                             "which node is vertex 0, 1, ...")
        index = None
    else:
        order = list(order)
        index = {}
        for i, v in enumerate(order):
            if v in index:
                raise ValueError(f"order: node {v!r} is given twice")
            if v not in graph:
                raise ValueError(f"order: node {v!r} is not in the graph")
            index[v] = i
        if len(index) != graph.number_of_nodes():
            missing = next(v for v in graph.nodes if v not in index)
            raise ValueError(f"order: node {missing!r} of the graph is missing")
        n = len(order)
    names = tuple(graph.edges(keys=True) if graph.is_multigraph() else graph.edges())
    if index is None:
        edges = [(e[0], e[1]) for e in names]
    else:
        edges = [(index[e[0]], index[e[1]]) for e in names]
    return (n, edges), names
