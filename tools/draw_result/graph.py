"""A graph as pellux and morvane take it: n vertices and an edge list in which edge j is the j-th
pair as given (from 0); loops and repeated pairs are edges too."""
from __future__ import annotations

from dataclasses import dataclass


@dataclass(frozen=True)
class Graph:
    n: int
    edges: tuple[tuple[int, int], ...]

    @property
    def m(self) -> int:
        return len(self.edges)
