"""The family a run covers, cut into chunks: a graph6 file, one graph a line, cut every N lines;
or the parts nauty-geng makes itself. A chunk's input reads as its lines read in one run of
nauty-listg over the whole file: a line after the first that begins with '>' would be taken for
a header at the start of a chunk, so it gets a header in front of it and is refused as one run
refuses it; an incremental sparse6 line that begins a chunk is replaced by its graph in full."""
import abc
import select
import shutil
import subprocess
import tempfile
from collections.abc import Callable, Iterable, Iterator
from typing import Any, TypeVar

from . import graph_forms, job
from .lines import Cursor, piped
from .messages import Failure, fail, printable
from .result import Result

Inputs = Iterator[tuple[int, Iterator[bytes]]]  # (chunk, the pieces of its input)
Where = Callable[[int], "tuple[int, int] | None"]  # a graph's (chunk, line in it)
T = TypeVar("T")


class Family(abc.ABC):
    """What a run needs of its family, whichever kind it is."""

    count = 0  # chunks (or parts)
    shown = ""  # the family as messages name it

    @abc.abstractmethod
    def label(self, index: int) -> str:
        """The chunk as a message names it."""

    @abc.abstractmethod
    def graphs(self) -> int | None:
        """The graphs of the whole family, or None while they are not known."""

    @abc.abstractmethod
    def cut(self, chunk: int, slots: int) -> dict[str, Any]:
        """Cuts a new run's family (`chunk` graphs a chunk, 0 for the default over `slots` job
        slots) and returns what run.json keeps of the cut."""

    @abc.abstractmethod
    def resumed_cut(self, chunk: int) -> dict[str, Any]:
        """What run.json must hold of the cut for a resume asked for `chunk` (0: any)."""

    @abc.abstractmethod
    def cut_as(self, saved: dict[str, Any]) -> bool:
        """Cuts the family as the saved run did; False when `saved` holds no such cut."""

    @abc.abstractmethod
    def check(self) -> None:
        """Refuses, once and before any chunk runs, a family that no chunk could read."""

    @abc.abstractmethod
    def inputs(self, indices: list[int]) -> Inputs | None:
        """(index, pieces of bytes) for each chunk's standard input, or None where the jobs
        make their chunks themselves."""

    @abc.abstractmethod
    def offset(self, index: int, counted: list[int | None]) -> int | None:
        """Graphs before chunk `index`, or None while unknown; `counted` is the graphs before
        each chunk as the outputs written so far showed them."""

    @abc.abstractmethod
    def counted_by_output(self) -> bool:
        """Whether positions follow from the outputs (True) or from the family itself."""

    @abc.abstractmethod
    def part_count(self, index: int) -> int | None:
        """The graphs of chunk `index` counted from the family itself, or None where that
        fails."""

    @abc.abstractmethod
    def graphs_of(self, index: int, output_path: str) -> int:
        """The graphs of a finished chunk, whose output is at `output_path`."""

    @abc.abstractmethod
    def graph_line(self, position: int, where: Where | None = None) -> bytes | None:
        """The line of graph `position` as a graph on its own, or None; `where` maps a
        position to (chunk, line in it), for a family that does not know it alone."""

    @abc.abstractmethod
    def refused_line(self, index: int, result: Result) -> int | None:
        """The line number nauty-listg refused in a chunk, read again here, or None."""

    @abc.abstractmethod
    def warning(self, slots: int) -> str | None:
        """A word on how the family was cut, or None."""

    @abc.abstractmethod
    def record(self) -> dict[str, Any]:
        """What run.json keeps of the family."""


class FileFamily(Family):
    def __init__(self, name: str, graphs_path: str, lines: int, incremental: int) -> None:
        self.name = name
        self.shown = "standard input" if name == "-" else printable(name)
        self.graphs_path = graphs_path
        self.lines = lines
        self.incremental = incremental
        self.chunk = 1
        self.count = 0
        # line number: the graph in full, for chunks that begin with ';'
        self.full: dict[int, bytes] = {}

    def split(self, chunk: int) -> None:
        self.chunk = max(chunk, 1)
        self.count = -(-self.lines // self.chunk)

    def graphs(self) -> int | None:
        return self.lines

    def cut(self, chunk: int, slots: int) -> dict[str, Any]:
        self.split(chunk or -(-self.lines // (4 * slots)))
        return {"chunk": self.chunk}

    def resumed_cut(self, chunk: int) -> dict[str, Any]:
        return {"chunk": chunk or None}

    def cut_as(self, saved: dict[str, Any]) -> bool:
        chunk = saved.get("chunk")
        if not isinstance(chunk, int) or chunk < 1:
            return False
        self.split(chunk)
        return True

    def check(self) -> None:
        """A file whose first line nauty-listg refuses is not a family at all: one line says so
        and nothing runs, as one run over it writes nothing and ends with status 1."""
        if shutil.which("nauty-listg") is not None:
            checked = self.read_by_listg(["-q", "-s"], self.first_line_pieces())
            if checked is not None and checked[0] not in (0, 1):
                fail("nauty-listg %s while it read line 1 of %s; nothing was run" % (
                    "was killed by signal %d" % -checked[0] if checked[0] < 0 else
                    "ended with status %d" % checked[0], self.shown))
            if checked is not None and checked[0] != 0:
                reason = checked[2].decode("utf-8", "replace").strip().split("\n")[-1]
                if reason.startswith(">E "):
                    reason = reason[3:]
                raise Failure("%s: line 1 is not graph6, sparse6 or digraph6 (nauty-listg: %s); "
                              "nothing was run" % (self.shown, printable(reason)), status=1)
        self.prepare()

    def offset(self, index: int, counted: list[int | None]) -> int | None:
        return self.first(index) - 1

    def counted_by_output(self) -> bool:
        return False

    def graphs_of(self, index: int, output_path: str) -> int:
        return self.size(index)

    def part_count(self, index: int) -> int | None:
        return self.size(index)

    def refused_line(self, index: int, result: Result) -> int | None:
        if shutil.which("nauty-listg") is None:
            return None
        if job.listg_stage(result.exit_value, result.signal) != 1:
            return None
        read = self.read_by_listg(["-q", "-s"], self.chunk_pieces(index))
        return None if read is None else self.first(index) + read[1].count(b"\n")

    def warning(self, slots: int) -> str | None:
        if self.count == 1 and slots > 1 and self.lines > 1:
            return ("warning: the %d graphs make one chunk of -n %d, so one of %d job slots works"
                    % (self.lines, self.chunk, slots))
        return None

    def first(self, index: int) -> int:
        """The 1-based number of the chunk's first graph (and line)."""
        return index * self.chunk + 1

    def size(self, index: int) -> int:
        return min(self.chunk, self.lines - index * self.chunk)

    def label(self, index: int) -> str:
        first = self.first(index)
        return "chunk %d (graphs %d to %d of %s)" % (
            index + 1, first, first + self.size(index) - 1, self.shown)

    def prepare(self) -> None:
        """Finds the graphs in full for the chunks that begin with an incremental line."""
        if not self.incremental:
            return
        wanted = set()
        cursor = Cursor(self.graphs_path)
        try:
            at = 1
            for index in range(1, self.count):
                cursor.skip(self.first(index) - at)
                at = self.first(index)
                if cursor.peek() == b";":
                    wanted.add(at)
        finally:
            cursor.close()
        self.full = graph_forms.full_lines(self.graphs_path, wanted)

    def inputs(self, indices: list[int]) -> Inputs | None:
        return self.chunk_inputs(indices)

    def chunk_inputs(self, indices: Iterable[int]) -> Inputs:
        """(index, pieces of bytes) for each chunk of `indices`, in increasing order."""
        cursor = Cursor(self.graphs_path)
        try:
            at = 0
            for index in indices:
                cursor.skip((index - at) * self.chunk)
                at = index + 1
                yield index, self.pieces(cursor, index)
        finally:
            cursor.close()

    def pieces(self, cursor: Cursor, index: int) -> Iterator[bytes]:
        count = self.size(index)
        if index > 0:
            first = cursor.peek()
            if first == b">":
                yield b">>graph6<<"
            elif first == b";" and self.first(index) in self.full:
                cursor.skip(1)
                count -= 1
                yield self.full[self.first(index)] + b"\n"
        for piece in cursor.pieces(count):
            yield piece

    def chunk_pieces(self, index: int) -> Iterator[bytes]:
        for _, pieces in self.chunk_inputs([index]):
            yield from pieces

    def first_line_pieces(self) -> Iterator[bytes]:
        cursor = Cursor(self.graphs_path)
        try:
            yield from cursor.pieces(1)
        finally:
            cursor.close()

    @staticmethod
    def read_by_listg(arguments: list[str],
                      pieces: Iterable[bytes]) -> tuple[int, bytes, bytes] | None:
        """nauty-listg with `arguments` over the pieces of bytes, as (status, standard output,
        standard error), or None when it cannot run. The pieces go in as they come, so a chunk
        is never held whole; what listg writes goes to temporary files meanwhile."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                reader = subprocess.Popen(["nauty-listg"] + arguments, stdin=subprocess.PIPE,
                                          stdout=out, stderr=err)
            except OSError:
                return None
            feed = piped(reader.stdin)
            try:
                for piece in pieces:
                    feed.write(piece)
                feed.close()
            except BrokenPipeError:  # it stopped reading: the rest is not its business
                pass
            reader.wait()
            out.seek(0)
            err.seek(0)
            return reader.returncode, out.read(), err.read()

    def graph_line(self, position: int, where: Where | None = None) -> bytes | None:
        if not 1 <= position <= self.lines:
            return None
        cursor = Cursor(self.graphs_path)
        try:
            cursor.skip(position - 1)
            line = cursor.line()
        finally:
            cursor.close()
        if line.startswith(b";") and position > 1:
            line = graph_forms.full_lines(self.graphs_path, {position}).get(position, line)
        return line

    def record(self) -> dict[str, Any]:
        return {"lines": self.lines}


class GengFamily(Family):
    def __init__(self, words: list[str], parts: int) -> None:
        self.words = words
        self.count = parts
        self.shown = printable(" ".join(["nauty-geng"] + words))

    def label(self, index: int) -> str:
        return "part %d/%d (%s %d/%d)" % (index, self.count, self.shown, index, self.count)

    def graphs(self) -> int | None:
        return None

    def cut(self, chunk: int, slots: int) -> dict[str, Any]:
        return {}

    def resumed_cut(self, chunk: int) -> dict[str, Any]:
        return {}

    def cut_as(self, saved: dict[str, Any]) -> bool:
        return True

    def inputs(self, indices: list[int]) -> Inputs | None:
        return None

    def offset(self, index: int, counted: list[int | None]) -> int | None:
        return counted[index] if index < len(counted) else None

    def counted_by_output(self) -> bool:
        return True

    def graphs_of(self, index: int, output_path: str) -> int:
        try:
            with open(output_path, "rb") as output:
                blocks = iter(lambda: output.read(1 << 20), b"")
                return sum(block.count(b"\n") for block in blocks)
        except OSError:
            return 0

    def graph_line(self, position: int, where: Where | None = None) -> bytes | None:
        found = where(position) if where is not None else None
        if found is None:
            return None
        return self.part_line(found[0], found[1])

    def refused_line(self, index: int, result: Result) -> int | None:
        return None

    def warning(self, slots: int) -> str | None:
        return None

    def check(self) -> None:
        """Refuses ARGS that nauty-geng refuses, once rather than once a part: part 0 is started
        here and watched for up to two seconds (not at all where nauty-geng is missing)."""
        if shutil.which("nauty-geng") is None:
            return
        try:
            maker = subprocess.Popen(["nauty-geng"] + self.words + ["0/%d" % self.count],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        except OSError:
            return
        made, said_there = piped(maker.stdout), piped(maker.stderr)
        try:
            if select.select([made], [], [], 2)[0] and not made.read(1):
                maker.wait(2)
                if maker.returncode != 0:
                    said = said_there.read().decode("utf-8", "replace").strip()
                    fail("--geng='%s': nauty-geng ended with status %d%s" % (
                        printable(" ".join(self.words)), maker.returncode,
                        ": " + printable(said.split("\n")[0]) if said else ""))
        except subprocess.TimeoutExpired:
            pass
        finally:
            maker.kill()
            maker.wait()
            made.close()
            said_there.close()

    def part_line(self, index: int, wanted: int) -> bytes | None:
        """Makes part `index` here and reads it as it comes: its line `wanted` (from 1); None
        where nauty-geng fails or the line is past the end."""
        def line(cursor: Cursor) -> bytes | None:
            cursor.skip(wanted - 1)
            return cursor.line() or None
        return self.read_part(index, line, False)

    def part_count(self, index: int) -> int | None:
        return self.read_part(
            index, lambda cursor: sum(piece.count(b"\n") for piece in cursor.pieces(1 << 62)),
            True)

    def read_part(self, index: int, read: Callable[[Cursor], T | None], whole: bool) -> T | None:
        """What `read` finds in part `index`, made here as it reads; None where nauty-geng
        cannot run, or fails (where `whole`, or where `read` found nothing)."""
        try:
            maker = subprocess.Popen(["nauty-geng"] + self.words + ["%d/%d" % (index, self.count)],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        except OSError:
            return None
        with piped(maker.stdout) as made:
            found = read(Cursor(made))
        maker.kill()
        if maker.wait() != 0 and (whole or found is None):
            return None
        return found

    def record(self) -> dict[str, Any]:
        return {"geng": self.words, "parts": self.count}
