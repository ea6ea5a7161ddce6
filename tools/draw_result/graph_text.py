"""The GRAPH operand's text as one graph: a graph6 line (optionally after a >>graph6<< header,
CR LF read as LF), or an edge list as pellux and morvane read it: the vertex count n, the edge
count m and m pairs u v, each an optional sign and decimal digits, in which line breaks carry no
meaning (nauty-listg -e -q writes one graph so). A graph6 line never begins with a sign or a
digit, nor an edge list with anything else."""
from __future__ import annotations

import re

from .failure import printable, refuse
from .graph import Graph
from .graph6 import decode_graph6

SPACE = re.compile("[ \t\n\v\f\r]+")  # as C's isspace
NUMBER = re.compile(r"[+-]?[0-9]+")
NUMBER_START = "+-0123456789"


def read_graph(text: str) -> Graph:
    words = [word for word in SPACE.split(text) if word]
    if not words:
        raise refuse("the graph is empty")
    if words[0][0] in NUMBER_START:
        return edge_list(words)
    lines = [line for line in text.replace("\r\n", "\n").split("\n") if line]
    if len(lines) > 1:
        raise refuse("the graph file holds %d lines; give one graph6 line" % len(lines))
    return decode_graph6(lines[0])


def edge_list(words: list[str]) -> Graph:
    for word in words:
        if not NUMBER.fullmatch(word):
            raise refuse("edge list: '%s' is not a vertex or edge count" % printable(word))
    numbers = [int(word) for word in words]
    if len(numbers) < 2:
        raise refuse("edge list: the edge count m is missing after the vertex count")
    n, m = numbers[0], numbers[1]
    if n < 0 or m < 0:
        raise refuse("edge list: the counts n = %d and m = %d cannot be negative" % (n, m))
    if len(numbers) != 2 + 2 * m:
        raise refuse("edge list: %d edges need %d endpoints after 'n m', not %d%s"
                     % (m, 2 * m, len(numbers) - 2,
                        " (one graph at a time)" if len(numbers) > 2 + 2 * m else ""))
    ends = numbers[2:]
    edges = tuple((ends[2 * j], ends[2 * j + 1]) for j in range(m))
    for j, (u, v) in enumerate(edges):
        if not (0 <= u < n and 0 <= v < n):
            raise refuse("edge list: edge %d, %d %d, has an endpoint outside 0 to %d"
                         % (j, u, v, n - 1))
    return Graph(n, edges)
