"""Whole lines for graphs that a family gives as incremental sparse6 (';', a change to the graph
before it). A chunk that begins with one cannot be read alone, so its first line is replaced by
the same graph in full: sparse6, or digraph6 where the graphs are directed. The graph is taken
from nauty-listg's own reading of the family, so the chunk's reader holds what one run holds at
that line; the encodings follow nauty's formats.txt (sparse6 with its padding rule for n = 2^k).
"""
import subprocess
from collections.abc import Iterator
from typing import IO

from .lines import Cursor
from .messages import fail, system_reason

HEADERS = (b">>graph6<<", b">>sparse6<<", b">>digraph6<<")


def size_code(n: int) -> bytes:
    if n <= 62:
        return bytes([n + 63])
    if n <= 258047:
        return bytes([126] + [((n >> shift) & 63) + 63 for shift in (12, 6, 0)])
    return bytes([126, 126] + [((n >> shift) & 63) + 63 for shift in (30, 24, 18, 12, 6, 0)])


def packed(bits: list[int]) -> bytes:
    """Six bits a byte, from 63 on; `bits` is a multiple of six long."""
    return bytes(int("".join(map(str, bits[at:at + 6])), 2) + 63 for at in range(0, len(bits), 6))


def sparse6(n: int, edges: list[tuple[int, int]]) -> bytes:
    """`edges` as (u, w) with u <= w, loops allowed, each once."""
    k = 0  # bits of a vertex number: the fewest that hold n - 1
    while (1 << k) < n:
        k += 1

    def vertex(value: int) -> list[int]:
        return [(value >> (k - 1 - bit)) & 1 for bit in range(k)]

    bits: list[int] = []
    current = 0
    for u, w in sorted(edges, key=lambda edge: (edge[1], edge[0])):
        if w == current:
            bits += [0] + vertex(u)
        elif w == current + 1:
            bits += [1] + vertex(u)
            current = w
        else:
            bits += [1] + vertex(w) + [0] + vertex(u)
            current = w
    padding = -len(bits) % 6
    # Padding of ones would read as one more edge {n-1, n-1} here; a 0 first prevents it.
    if n == (1 << k) and padding >= k + 1 and current == n - 2:
        bits.append(0)
        padding -= 1
    return b":" + size_code(n) + packed(bits + [1] * padding)


def digraph6(n: int, arcs: list[tuple[int, int]]) -> bytes:
    bits = [0] * (n * n)
    for u, w in arcs:
        bits[u * n + w] = 1
    return b"&" + size_code(n) + packed(bits + [0] * (-len(bits) % 6))


def directed(line: bytes, first: bool) -> bool | None:
    """Whether the graph of this line is directed, or None for an incremental line."""
    if first:
        for header in HEADERS:
            if line.startswith(header):
                line = line[len(header):]
                break
    if line.startswith(b";"):
        return None
    return line.startswith(b"&")


def records(stream: IO[bytes]) -> Iterator[tuple[int, list[tuple[int, int]]]]:
    """(n, pairs) for each graph nauty-listg -e -q writes: "n m", then 2m numbers on one or more
    lines (one empty line when m = 0)."""
    while True:
        header = stream.readline()
        if not header:
            return
        n, m = (int(word) for word in header.split())
        numbers: list[bytes] = []
        while True:
            numbers += stream.readline().split()
            if len(numbers) >= 2 * m:
                break
        yield n, [(int(numbers[at]), int(numbers[at + 1])) for at in range(0, 2 * m, 2)]


def full_lines(graphs_path: str, wanted: set[int]) -> dict[int, bytes]:
    """{line number: the graph of that line in full} for the wanted lines up to the first that
    nauty-listg refuses (one run reads no further, and neither do these)."""
    found: dict[int, bytes] = {}
    if not wanted:
        return found
    last = max(wanted)
    try:
        reader = subprocess.Popen(["nauty-listg", "-e", "-q"], stdin=open(graphs_path, "rb"),
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    except OSError as error:
        fail("cannot run nauty-listg to read the incremental sparse6 lines: %s"
             % system_reason(error))
    assert reader.stdout is not None  # a pipe, as asked
    cursor = Cursor(graphs_path)
    try:
        is_directed = False
        for number, (n, pairs) in enumerate(records(reader.stdout), 1):
            kind = directed(cursor.line(), number == 1)
            is_directed = is_directed if kind is None else kind
            if number in wanted:
                found[number] = digraph6(n, pairs) if is_directed else sparse6(n, pairs)
            if number >= last:
                break
    finally:
        cursor.close()
        reader.kill()
        reader.wait()
        reader.stdout.close()
    return found
