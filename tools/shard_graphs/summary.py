"""The --summary line of a whole family from the chunks' own --summary lines:

    <program>: <G> graphs, <F> failed, <T> s, smallest <P>/<Q> at graph <K>

G and F summed over the chunks, T the whole run's wall time, P/Q the smallest of the chunks'
values compared exactly (as fractions; the first chunk keeps it on a tie) and K its position in
the whole family. A chunk's line may tell where its run stopped (", stopped at graph <K>: ...",
before the smallest part); the parse takes the parts it knows wherever they stand."""
import re
from dataclasses import dataclass
from fractions import Fraction

from .messages import printable

LINE = re.compile(rb"(?P<name>[^\n]*?): (?P<graphs>[0-9]+) graphs, (?P<failed>[0-9]+) failed, "
                  rb"[0-9]+\.[0-9]+ s(?P<rest>(, [^\n]*)?)")
SMALLEST = re.compile(rb", smallest (?P<value>(?P<p>-?[0-9]+)/(?P<q>[0-9]+)) at graph "
                      rb"(?P<at>[0-9]+)")
STOPPED = re.compile(rb", stopped at (graph (?P<at>[0-9]+)|(?P<weights>the weights)): "
                     rb"(?P<why>[^,\n]*)")
GRAPH = re.compile(rb"(?P<name>[^:\n]+): graph (?P<at>[0-9]+):")


@dataclass
class ChunkSummary:
    name: bytes
    graphs: int
    failed: int
    value: Fraction | None  # None when no graph got a result line
    text: str | None  # the value as the program wrote it
    at: int | None  # the graph of the value, counted in the chunk
    stopped: tuple[int | None, str] | None  # (graph, why), graph None for the weights


def parse(line: bytes) -> ChunkSummary | None:
    found = LINE.fullmatch(line)
    if not found:
        return None
    rest = found.group("rest")
    smallest = SMALLEST.search(rest)
    stopped = STOPPED.search(rest)
    value: Fraction | None = None
    text: str | None = None
    at: int | None = None
    if smallest:
        q = int(smallest.group("q"))
        if q == 0:
            return None
        value = Fraction(int(smallest.group("p")), q)
        text = smallest.group("value").decode()
        at = int(smallest.group("at"))
    where: tuple[int | None, str] | None = None
    if stopped:
        where = (int(stopped.group("at")) if stopped.group("at") else None,
                 stopped.group("why").decode("utf-8", "replace"))
    return ChunkSummary(found.group("name"), int(found.group("graphs")),
                        int(found.group("failed")), value, text, at, where)


def split_errors(data: bytes, with_summary: bool,
                 offset: int | None) -> tuple[bytes, ChunkSummary | None]:
    """A chunk's standard error as (what to pass on, its ChunkSummary or None): the chunk's own
    summary line (its last) is taken out, and "<program>: graph <K>:" lines get K counted over
    the whole family (`offset` graphs before the chunk; None leaves them)."""
    lines = data.split(b"\n")
    summary = None
    if with_summary:
        for at in range(len(lines) - 1, -1, -1):
            summary = parse(lines[at])
            if summary is not None:
                del lines[at]
                break
    if offset:
        shift = offset
        lines = [GRAPH.sub(lambda found: b"%s: graph %d:" % (
            found.group("name"), int(found.group("at")) + shift), line, count=1)
            for line in lines]
    return b"\n".join(lines), summary


class Merged:
    def __init__(self, name: str) -> None:
        self.name = name
        self.graphs = 0
        self.failed = 0
        self.value: Fraction | None = None
        self.text: str | None = None
        self.at: int | None = None
        self.complete = True  # every chunk that ran gave its line

    def add(self, chunk: ChunkSummary | None, offset: int | None) -> None:
        if chunk is None:
            self.complete = False
            return
        self.name = printable(chunk.name) if chunk.name else self.name
        self.graphs += chunk.graphs
        self.failed += chunk.failed
        # Strictly below: of equal values the earlier graph keeps its place.
        if chunk.value is not None and (self.value is None or chunk.value < self.value):
            self.value, self.text = chunk.value, chunk.text
            self.at = None if offset is None or chunk.at is None else offset + chunk.at

    def line(self, seconds: float, stopped: tuple[int | None, str] | None = None) -> str:
        text = "%s: %d graphs, %d failed, %.3f s" % (self.name, self.graphs, self.failed, seconds)
        if stopped:
            where = "the weights" if stopped[0] is None else "graph %d" % stopped[0]
            text += ", stopped at %s: %s" % (where, stopped[1])
        if self.value is not None:
            text += ", smallest %s at graph %s" % (
                self.text, "?" if self.at is None else self.at)
        return text
