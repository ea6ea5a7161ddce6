"""What differs between pellux and morvane for a drawing: the graphs each takes, the fields of its
result line, and what its winner makes of each edge. One class for each program, behind
`Program`; a caller never asks which one it holds."""
from __future__ import annotations

import re
from abc import ABC, abstractmethod
from dataclasses import dataclass
from enum import Enum
from typing import Optional

from .failure import printable, refuse
from .graph import Graph
from .value import INT64, Candidate, Weights, value_text

SPACE = re.compile("[ \t\n\v\f\r]+")  # as C's isspace
FIELD = re.compile(r"-?[0-9]+")
VALUE_FIELD = re.compile(r"-?[0-9]+/[0-9]+")


class Role(Enum):
    """What a winner makes of an edge, and so how it is drawn."""
    OUTSIDE = "outside"  # in no subset of the winner
    IN_SUBSET = "in the subset"  # in the mask (for morvane, in both subsets of the pair)
    DIFFERS = "the edge in which the pair differs"  # morvane's edge k


@dataclass(frozen=True)
class Winner:
    """A result line read against its graph: the candidate, the edge k of a morvane pair (None
    for pellux), and the line's fields as given."""
    candidate: Candidate
    edge: Optional[int]
    fields: tuple[str, ...]

    def role(self, j: int) -> Role:
        if j == self.edge:
            return Role.DIFFERS
        return Role.IN_SUBSET if self.candidate.mask >> j & 1 else Role.OUTSIDE


def mask_edges(mask: int, m: int) -> str:
    edges = [str(j) for j in range(m) if mask >> j & 1]
    return "no edge" if not edges else ("edge " if len(edges) == 1 else "edges ") + " ".join(edges)


class Program(ABC):
    name: str
    fields: tuple[str, ...]  # the names of the line's fields, before the optional value

    @abstractmethod
    def check_graph(self, graph: Graph) -> None:
        """Refuses a graph the program does not take."""

    @abstractmethod
    def winner(self, numbers: dict[str, int], graph: Graph, line: tuple[str, ...]) -> Winner:
        """The winner of the named fields of `line`, each a signed 64-bit integer; refuses
        fields that do not belong to the graph."""

    @abstractmethod
    def legend(self, winner: Winner, graph: Graph) -> list[str]:
        """Lines of the drawing's label saying what the winner's subsets are."""

    def read(self, line: str, graph: Graph, weights: Weights) -> Winner:
        """The winner of one result line (its newline removed); refuses a line that is not one of
        this program's lines for this graph at these weights."""
        fields = [field for field in SPACE.split(line) if field]
        if fields == ["-"]:
            raise refuse("the line '-' is a graph that failed a test: there is no winner to draw")
        names = " ".join(self.fields)
        if len(fields) not in (len(self.fields), len(self.fields) + 1):
            raise refuse("a %s line has %d fields (%s) and an optional value, not %d"
                         % (self.name, len(self.fields), names, len(fields)))
        numbers: dict[str, int] = {}
        for name, field in zip(self.fields, fields):
            if not FIELD.fullmatch(field) or int(field) not in INT64:
                raise refuse("the %s field of the %s line is '%s', not a signed 64-bit integer"
                             % (name, self.name, printable(field)))
            numbers[name] = int(field)
        winner = self.winner(numbers, graph, tuple(fields))
        if len(fields) > len(self.fields):
            check_value(fields[-1], winner.candidate, weights)
        return winner


def check_candidate(numbers: dict[str, int], graph: Graph) -> Candidate:
    """The fields that pellux and morvane lines share, checked against the graph."""
    c = Candidate(**{name: numbers[name]
                     for name in ("mask", "kind", "side", "x", "y", "den0", "den1")})
    if not 0 <= c.mask < 1 << graph.m:
        raise refuse("the mask %d has bits beyond the graph's %d edges: the line is not this "
                     "graph's" % (c.mask, graph.m))
    if c.kind not in (0, 1, 2):
        raise refuse("the kind %d is not 0, 1 or 2" % c.kind)
    if c.side not in (0, 1):
        raise refuse("the side %d is not 0 or 1" % c.side)
    if c.kind != 0 and c.y != 0:
        raise refuse("y is %d, but it is 0 in every line of kind %d" % (c.y, c.kind))
    if c.den0 < 1 or c.den1 < 1:
        raise refuse("the denominators %d and %d are not both positive, as every line's are"
                     % (c.den0, c.den1))
    return c


def check_value(field: str, candidate: Candidate, weights: Weights) -> None:
    """The optional last field, P/Q: it must be the value that the other fields give."""
    if not VALUE_FIELD.fullmatch(field):
        raise refuse("the value field '%s' is not P/Q" % printable(field))
    computed = value_text(candidate.value(weights))
    if field != computed:
        raise refuse("the line's value %s is not %s, what its fields give at the weights %s"
                     % (field, computed, weights.text()))


class Pellux(Program):
    name = "pellux"
    fields = ("mask", "kind", "side", "x", "y", "den0", "den1")

    def check_graph(self, graph: Graph) -> None:
        if not 2 <= graph.n <= 10 or graph.m > 14:
            raise refuse("pellux takes 2 to 10 vertices and at most 14 edges, not n = %d, m = %d"
                         % (graph.n, graph.m))

    def winner(self, numbers: dict[str, int], graph: Graph, line: tuple[str, ...]) -> Winner:
        return Winner(check_candidate(numbers, graph), None, line)

    def legend(self, winner: Winner, graph: Graph) -> list[str]:
        mask = winner.candidate.mask
        return ["bold: the subset, mask %d = %s" % (mask, mask_edges(mask, graph.m))]


class Morvane(Program):
    name = "morvane"
    fields = ("edge", "mask", "kind", "side", "x", "y", "den0", "den1")

    def check_graph(self, graph: Graph) -> None:
        if not 4 <= graph.n <= 14 or graph.m != graph.n + graph.n // 2:
            raise refuse("morvane takes 4 to 14 vertices and n + n/2 (rounded down) edges, not "
                         "n = %d, m = %d" % (graph.n, graph.m))

    def winner(self, numbers: dict[str, int], graph: Graph, line: tuple[str, ...]) -> Winner:
        edge = numbers["edge"]
        if not 0 <= edge < graph.m:
            raise refuse("the edge %d is not one of the graph's %d edges: the line is not this "
                         "graph's" % (edge, graph.m))
        candidate = check_candidate(numbers, graph)
        if candidate.mask >> edge & 1:
            raise refuse("the mask %d holds the edge %d, which a pair's mask never does"
                         % (candidate.mask, edge))
        return Winner(candidate, edge, line)

    def legend(self, winner: Winner, graph: Graph) -> list[str]:
        mask, edge = winner.candidate.mask, winner.edge
        assert edge is not None
        return ["bold: the pair's lower subset, mask %d = %s" % (mask, mask_edges(mask, graph.m)),
                "bold and dashed red: edge %d, which the upper subset %d adds"
                % (edge, mask + (1 << edge))]


PROGRAMS: dict[str, Program] = {program.name: program for program in (Pellux(), Morvane())}
