"""The outputs of the chunks in input order: each chunk's output goes to standard output once the
chunks before it are written, and its standard error (less its --summary line, with the graphs
that --explain names counted over the whole family) to standard error. Graph positions of a
generated part follow from the parts before it: a part that ran to its end has a line for each
of its graphs; for one that did not, its graphs are counted by making the part again here."""
import os
from collections.abc import Callable

from . import job, summary
from .family import Family
from .options import Options
from .result import Result
from .stopping import Output
from .work_folder import WorkFolder
from .messages import say, stderr

BLOCK = 1 << 20


class OrderedOutput:
    def __init__(self, family: Family, folder: WorkFolder, options: Options,
                 output: Output | None, program_name: str) -> None:
        self.family = family
        self.folder = folder
        self.options = options
        self.output = output
        self.next = 0  # the first chunk not written yet
        # Graphs before each chunk, as far as known (None: unknown).
        self.offsets: list[int | None] = [0]
        self.merged = summary.Merged(program_name)
        # Each written chunk's own summary, when it gave one.
        self.summaries: dict[int, summary.ChunkSummary | None] = {}
        self.uncertain = False
        self.written: dict[int, int] = {}  # the lines of each written chunk's output

    def offset(self, index: int) -> int | None:
        return self.family.offset(index, self.offsets)

    def advance(self, has_result: Callable[[int], bool]) -> None:
        """Writes each chunk from the next one on that has a result to write, in order, up to
        the first that has none; the lines after it would stand at other graphs' places, so the
        output stops there, as a prefix of the whole family's."""
        while self.next < self.family.count and has_result(self.next):
            self.write(self.next)
            self.next += 1

    def write(self, index: int) -> None:
        wanted = self.options.values and self.options.collects_summary()
        fields = summary.FieldValues() if wanted else None
        lines = self.copy(self.folder.output(index), fields)
        self.written[index] = lines
        if not self.folder.kept:
            try:
                os.unlink(self.folder.output(index))
            except OSError:
                pass
        result = self.folder.result(index)
        errors = b""
        try:
            with open(self.folder.errors(index), "rb") as f:
                errors = f.read()
        except OSError:
            pass
        offset = self.offset(index)
        passed, chunk_summary = summary.split_errors(
            errors, self.options.collects_summary(), offset)
        stderr.raw(passed)
        if fields is not None:
            chunk_summary = fields.applied(chunk_summary)
        if self.options.collects_summary():
            self.merged.add(chunk_summary, offset)
            self.summaries[index] = chunk_summary
        self.count_part(index, result, lines)

    def copy(self, path: str, fields: summary.FieldValues | None = None) -> int:
        """Writes the file to standard output in blocks of whole lines (a last line without its
        LF goes alone), each block read into `fields` too when given; returns its number of
        lines."""
        assert self.output is not None  # a family with chunks has its output
        lines = 0
        try:
            source = open(path, "rb")
        except OSError:
            return 0
        carry = b""
        with source:
            while True:
                data = source.read(BLOCK)
                if not data:
                    break
                lines += data.count(b"\n")
                data = carry + data
                end = data.rfind(b"\n") + 1
                carry = data[end:]
                if end:
                    self.output.write(data[:end])
                    if fields is not None:
                        fields.add(data[:end])
        if carry:
            self.output.write(carry)
            if fields is not None:
                fields.whole = False  # a line cut short: the chunk's own line decides
        return lines

    def count_part(self, index: int, result: Result | None, lines: int) -> None:
        """The offset of the part after `index`."""
        if not self.family.counted_by_output() or index + 1 != len(self.offsets):
            return
        before = self.offsets[index]
        if before is None:
            self.offsets.append(None)
            return
        status = 3 if result is None else job.describe(
            result.exit_value, result.signal, result.host, "")[0]
        if status == 0 or (status == 2 and self.options.keep_going):
            self.offsets.append(before + lines)
            return
        made = self.family.part_count(index)
        if made is None:
            if not self.uncertain:
                say("graph positions after part %d/%d are not known: nauty-geng could not "
                    "make the part here to count its graphs" % (index, self.family.count))
            self.uncertain = True
            self.offsets.append(None)
        else:
            self.offsets.append(before + made)

    def position(self, graph: int) -> tuple[int, int] | None:
        """(part, line in it) of a graph counted over a generated family, or None."""
        for index in range(len(self.offsets) - 1):
            low, high = self.offsets[index], self.offsets[index + 1]
            if low is None or high is None:
                return None
            if low < graph <= high:
                return index, graph - low
        return None
