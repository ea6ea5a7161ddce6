"""The exception of a graph that fails a test of the scan."""

from typing import Optional


class FailedTest(Exception):
    """A graph failed a test of the scan, so it has no result.

    ``reason`` is the reason ``--explain`` gives ("mask 2: v = 0 < 1"); ``graph``
    is the graph's 1-based position in the input of ``evaluate``, or None for a
    graph given alone.
    """

    def __init__(self, reason: str, graph: Optional[int] = None) -> None:
        super().__init__(reason if graph is None else f"graph {graph}: {reason}")
        self.reason = reason
        self.graph = graph

    # Shown as the package's own, where it is used.
    __module__ = "small_graph_suite"

    def __reduce__(self) -> tuple:  # type: ignore[type-arg]
        return (FailedTest, (self.reason, self.graph))
