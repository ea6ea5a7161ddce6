"""graph6 lines read as the format defines them, the edges listed in the order nauty-listg -e
lists them: (i, j) with i < j, by i and then by j.

A line is N(n) and then the upper triangle of the adjacency matrix, column by column ((0,1),
(0,2), (1,2), (0,3), ...), six bits to a byte from the highest, each byte 63 + its bits, the last
byte padded with zero bits. N(n) is one byte 63 + n for n <= 62, else 126 and 18 bits in three
bytes, or 126, 126 and 36 bits in six. An optional >>graph6<< header goes before the line."""
from __future__ import annotations

from .failure import printable, refuse
from .graph import Graph

HEADER = ">>graph6<<"
LOWEST, HIGHEST = 63, 126


def six_bit_groups(text: str) -> list[int]:
    groups = [ord(c) - LOWEST for c in text]
    for position, group in enumerate(groups):
        if not 0 <= group <= HIGHEST - LOWEST:
            raise refuse("graph6: byte %d of the line, '%s', is not a graph6 byte (63 to 126)"
                         % (position + 1, printable(text[position])))
    return groups


def vertex_count(groups: list[int]) -> tuple[int, int]:
    """n and the number of groups N(n) takes."""
    if not groups:
        raise refuse("graph6: the line is empty")
    top = HIGHEST - LOWEST
    if groups[0] != top:
        return groups[0], 1
    start, digits = (2, 6) if len(groups) > 1 and groups[1] == top else (1, 3)
    if len(groups) < start + digits:
        raise refuse("graph6: the line ends inside its vertex count")
    n = 0
    for group in groups[start:start + digits]:
        n = n * 64 + group
    return n, start + digits


def decode_graph6(line: str) -> Graph:
    """The graph of one graph6 line (its newline and any CR before it already removed)."""
    if line.startswith(HEADER):
        line = line[len(HEADER):]
    if line[:1] in (":", ";"):
        raise refuse("graph6: a sparse6 line is not read here; give the graph as graph6 "
                     "(nauty-copyg -g) or as the edge list that nauty-listg -e -q writes")
    if line[:1] == "&":
        raise refuse("graph6: a digraph6 line is not a graph of pellux or morvane")
    groups = six_bit_groups(line)
    n, width = vertex_count(groups)
    pairs = n * (n - 1) // 2
    expected = width + (pairs + 5) // 6
    if len(groups) != expected:
        raise refuse("graph6: a line of %d vertices takes %d bytes, this one has %d"
                     % (n, expected, len(groups)))
    bits = groups[width:]
    padding = len(bits) * 6 - pairs
    if bits and bits[-1] & ((1 << padding) - 1):
        raise refuse("graph6: the padding bits at the end of the line are not zero")
    adjacent: set[tuple[int, int]] = set()
    place = 0
    for j in range(1, n):
        for i in range(j):
            if bits[place // 6] >> (5 - place % 6) & 1:
                adjacent.add((i, j))
            place += 1
    return Graph(n, tuple(sorted(adjacent)))
