"""The --summary line of a whole family from the chunks' own --summary lines:

    <program>: <G> graphs, <F> failed, <T> s, smallest <P>/<Q> at graph <K>

G and F summed over the chunks, T the whole run's wall time, P/Q the smallest of the chunks'
values compared exactly (as fractions; the first chunk keeps it on a tie) and K its position in
the whole family. A chunk's line may tell where its run stopped (", stopped at graph <K>: ...",
before the smallest part); the parse takes the parts it knows wherever they stand."""
import re
from fractions import Fraction

from .messages import printable

LINE = re.compile(rb"(?P<name>[^\n]*?): (?P<graphs>[0-9]+) graphs, (?P<failed>[0-9]+) failed, "
                  rb"[0-9]+\.[0-9]+ s(?P<rest>(, [^\n]*)?)")
SMALLEST = re.compile(rb", smallest (?P<value>(?P<p>-?[0-9]+)/(?P<q>[0-9]+)) at graph "
                      rb"(?P<at>[0-9]+)")
STOPPED = re.compile(rb", stopped at (graph (?P<at>[0-9]+)|(?P<weights>the weights)): "
                     rb"(?P<why>[^,\n]*)")
GRAPH = re.compile(rb"(?P<name>[^:\n]+): graph (?P<at>[0-9]+):")


class ChunkSummary:
    def __init__(self, name, graphs, failed, value, text, at, stopped):
        self.name = name
        self.graphs = graphs
        self.failed = failed
        self.value = value  # a Fraction, or None when no graph got a result line
        self.text = text  # the value as the program wrote it
        self.at = at
        self.stopped = stopped  # (graph, why), graph None for the weights; or None


def parse(line):
    found = LINE.fullmatch(line)
    if not found:
        return None
    rest = found.group("rest")
    smallest = SMALLEST.search(rest)
    stopped = STOPPED.search(rest)
    value = text = at = None
    if smallest:
        q = int(smallest.group("q"))
        if q == 0:
            return None
        value = Fraction(int(smallest.group("p")), q)
        text = smallest.group("value").decode()
        at = int(smallest.group("at"))
    where = None
    if stopped:
        where = (int(stopped.group("at")) if stopped.group("at") else None,
                 stopped.group("why").decode("utf-8", "replace"))
    return ChunkSummary(found.group("name"), int(found.group("graphs")),
                        int(found.group("failed")), value, text, at, where)


def split_errors(data, with_summary, offset):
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
        lines = [GRAPH.sub(lambda found: b"%s: graph %d:" % (
            found.group("name"), int(found.group("at")) + offset), line, count=1)
            for line in lines]
    return b"\n".join(lines), summary


class Merged:
    def __init__(self, name):
        self.name = name
        self.graphs = 0
        self.failed = 0
        self.value = None
        self.text = None
        self.at = None
        self.complete = True  # every chunk that ran gave its line

    def add(self, chunk, offset):
        if chunk is None:
            self.complete = False
            return
        self.name = printable(chunk.name) if chunk.name else self.name
        self.graphs += chunk.graphs
        self.failed += chunk.failed
        # Strictly below: of equal values the earlier graph keeps its place.
        if chunk.value is not None and (self.value is None or chunk.value < self.value):
            self.value, self.text = chunk.value, chunk.text
            self.at = None if offset is None else offset + chunk.at

    def line(self, seconds, stopped=None):
        text = "%s: %d graphs, %d failed, %.3f s" % (self.name, self.graphs, self.failed, seconds)
        if stopped:
            where = "the weights" if stopped[0] is None else "graph %d" % stopped[0]
            text += ", stopped at %s: %s" % (where, stopped[1])
        if self.value is not None:
            text += ", smallest %s at graph %s" % (
                self.text, "?" if self.at is None else self.at)
        return text
