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

from . import graph_forms, job
from .lines import Cursor
from .messages import Failure, fail, printable


class Family(abc.ABC):
    """What a run needs of its family, whichever kind it is."""

    count = 0  # chunks (or parts)
    shown = ""  # the family as messages name it

    @abc.abstractmethod
    def label(self, index):
        """The chunk as a message names it."""

    @abc.abstractmethod
    def graphs(self):
        """The graphs of the whole family, or None while they are not known."""

    @abc.abstractmethod
    def cut(self, chunk, slots):
        """Cuts a new run's family (`chunk` graphs a chunk, 0 for the default over `slots` job
        slots) and returns what run.json keeps of the cut."""

    @abc.abstractmethod
    def resumed_cut(self, chunk):
        """What run.json must hold of the cut for a resume asked for `chunk` (0: any)."""

    @abc.abstractmethod
    def cut_as(self, saved):
        """Cuts the family as the saved run did; False when `saved` holds no such cut."""

    @abc.abstractmethod
    def check(self):
        """Refuses, once and before any chunk runs, a family that no chunk could read."""

    @abc.abstractmethod
    def inputs(self, indices):
        """(index, pieces of bytes) for each chunk's standard input, or None where the jobs
        make their chunks themselves."""

    @abc.abstractmethod
    def offset(self, index, counted):
        """Graphs before chunk `index`, or None while unknown; `counted` is the graphs before
        each chunk as the outputs written so far showed them."""

    @abc.abstractmethod
    def counted_by_output(self):
        """Whether positions follow from the outputs (True) or from the family itself."""

    @abc.abstractmethod
    def graphs_of(self, index, output_path):
        """The graphs of a finished chunk, whose output is at `output_path`."""

    @abc.abstractmethod
    def graph_line(self, position, where):
        """The line of graph `position` as a graph on its own, or None; `where` maps a
        position to (chunk, line in it), for a family that does not know it alone."""

    @abc.abstractmethod
    def refused_line(self, index, result):
        """The line number nauty-listg refused in a chunk, read again here, or None."""

    @abc.abstractmethod
    def warning(self, slots):
        """A word on how the family was cut, or None."""

    @abc.abstractmethod
    def record(self):
        """What run.json keeps of the family."""


class FileFamily(Family):
    def __init__(self, name, graphs_path, lines, incremental):
        self.name = name
        self.shown = "standard input" if name == "-" else printable(name)
        self.graphs_path = graphs_path
        self.lines = lines
        self.incremental = incremental
        self.chunk = 1
        self.count = 0
        self.full = {}  # line number: the graph in full, for chunks that begin with ';'

    def split(self, chunk):
        self.chunk = max(chunk, 1)
        self.count = -(-self.lines // self.chunk)

    def graphs(self):
        return self.lines

    def cut(self, chunk, slots):
        self.split(chunk or -(-self.lines // (4 * slots)))
        return {"chunk": self.chunk}

    def resumed_cut(self, chunk):
        return {"chunk": chunk or None}

    def cut_as(self, saved):
        chunk = saved.get("chunk")
        if not isinstance(chunk, int) or chunk < 1:
            return False
        self.split(chunk)
        return True

    def check(self):
        """A file whose first line nauty-listg refuses is not a family at all: one line says so
        and nothing runs, as one run over it writes nothing and ends with status 1."""
        if shutil.which("nauty-listg") is not None:
            checked = self.read_by_listg(["-q", "-s"], self.first_line_pieces())
            if checked is not None and checked[0] != 0:
                reason = checked[2].decode("utf-8", "replace").strip().split("\n")[-1]
                if reason.startswith(">E "):
                    reason = reason[3:]
                raise Failure("%s: line 1 is not graph6, sparse6 or digraph6 (nauty-listg: %s); "
                              "nothing was run" % (self.shown, printable(reason)), status=1)
        self.prepare()

    def offset(self, index, counted):
        return self.first(index) - 1

    def counted_by_output(self):
        return False

    def graphs_of(self, index, output_path):
        return self.size(index)

    def refused_line(self, index, result):
        if shutil.which("nauty-listg") is None:
            return None
        if job.listg_stage(result.exit_value, result.signal) != 1:
            return None
        read = self.read_by_listg(["-q", "-s"], self.chunk_pieces(index))
        return None if read is None else self.first(index) + read[1].count(b"\n")

    def warning(self, slots):
        if self.count == 1 and slots > 1 and self.lines > 1:
            return ("warning: the %d graphs make one chunk of -n %d, so one of %d job slots works"
                    % (self.lines, self.chunk, slots))
        return None

    def first(self, index):
        """The 1-based number of the chunk's first graph (and line)."""
        return index * self.chunk + 1

    def size(self, index):
        return min(self.chunk, self.lines - index * self.chunk)

    def label(self, index):
        first = self.first(index)
        return "chunk %d (graphs %d to %d of %s)" % (
            index + 1, first, first + self.size(index) - 1, self.shown)

    def prepare(self):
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

    def inputs(self, indices):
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

    def pieces(self, cursor, index):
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

    def chunk_pieces(self, index):
        for _, pieces in self.inputs([index]):
            yield from pieces

    def first_line_pieces(self):
        cursor = Cursor(self.graphs_path)
        try:
            yield from cursor.pieces(1)
        finally:
            cursor.close()

    @staticmethod
    def read_by_listg(arguments, pieces):
        """nauty-listg with `arguments` over the pieces of bytes, as (status, standard output,
        standard error), or None when it cannot run. The pieces go in as they come, so a chunk
        is never held whole; what listg writes goes to temporary files meanwhile."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                reader = subprocess.Popen(["nauty-listg"] + arguments, stdin=subprocess.PIPE,
                                          stdout=out, stderr=err)
            except OSError:
                return None
            try:
                for piece in pieces:
                    reader.stdin.write(piece)
                reader.stdin.close()
            except BrokenPipeError:  # it stopped reading: the rest is not its business
                pass
            reader.wait()
            out.seek(0)
            err.seek(0)
            return reader.returncode, out.read(), err.read()

    def graph_line(self, position, where=None):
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

    def record(self):
        return {"lines": self.lines}


class GengFamily(Family):
    def __init__(self, words, parts):
        self.words = words
        self.count = parts
        self.shown = printable(" ".join(["nauty-geng"] + words))

    def label(self, index):
        return "part %d/%d (%s %d/%d)" % (index, self.count, self.shown, index, self.count)

    def graphs(self):
        return None

    def cut(self, chunk, slots):
        return {}

    def resumed_cut(self, chunk):
        return {}

    def cut_as(self, saved):
        return True

    def inputs(self, indices):
        return None

    def offset(self, index, counted):
        return counted[index] if index < len(counted) else None

    def counted_by_output(self):
        return True

    def graphs_of(self, index, output_path):
        try:
            with open(output_path, "rb") as output:
                return sum(block.count(b"\n") for block in iter(lambda: output.read(1 << 20),
                                                                 b""))
        except OSError:
            return 0

    def graph_line(self, position, where=None):
        found = where(position) if where is not None else None
        if found is None:
            return None
        return self.part_line(found[0], found[1])

    def refused_line(self, index, result):
        return None

    def warning(self, slots):
        return None

    def check(self):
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
        try:
            if select.select([maker.stdout], [], [], 2)[0] and not maker.stdout.read(1):
                maker.wait(2)
                if maker.returncode != 0:
                    said = maker.stderr.read().decode("utf-8", "replace").strip()
                    fail("--geng='%s': nauty-geng ended with status %d%s" % (
                        printable(" ".join(self.words)), maker.returncode,
                        ": " + printable(said.split("\n")[0]) if said else ""))
        except subprocess.TimeoutExpired:
            pass
        finally:
            maker.kill()
            maker.wait()
            maker.stdout.close()
            maker.stderr.close()

    def part_line(self, index, wanted=None):
        """Makes part `index` here and reads it as it comes: its line `wanted` (from 1), or with
        `wanted` None its number of lines; None where nauty-geng fails or the line is past the
        end."""
        try:
            maker = subprocess.Popen(["nauty-geng"] + self.words + ["%d/%d" % (index, self.count)],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        except OSError:
            return None
        found = None
        with maker.stdout:
            cursor = Cursor(maker.stdout)
            if wanted is None:
                found = sum(piece.count(b"\n") for piece in cursor.pieces(1 << 62))
            else:
                cursor.skip(wanted - 1)
                found = cursor.line() or None
        maker.kill()
        if maker.wait() != 0 and (wanted is None or found is None):
            return None
        return found

    def record(self):
        return {"geng": self.words, "parts": self.count}
