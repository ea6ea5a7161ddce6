"""The end of a run: one line for each failing chunk in input order (the first sets the status),
the chunks that never ran, the merged --summary line and the --worst file. Reckoning the outcome
(Report) writes nothing; `write` then writes it."""
import time
from dataclasses import dataclass, field

from . import job
from .messages import printable, say, stderr, system_reason
from .engine import Engine
from .family import Family
from .options import Options
from .ordered_output import OrderedOutput
from .work_folder import WorkFolder


@dataclass
class Outcome:
    status: int
    lines: list[str] = field(default_factory=list)  # the tool's lines, before the summary
    summary: str | None = None  # the --summary line, when asked for
    notes: list[str] = field(default_factory=list)  # the tool's lines after it
    worst: bytes | None = None  # the line for the --worst file, when it is to be written


class Report:
    def __init__(self, options: Options, family: Family, folder: WorkFolder,
                 engine: Engine | None, writer: OrderedOutput, available: set[int],
                 started: float, program_shown: str) -> None:
        """What the report reads of a run: `available` the chunks whose results stand, the
        engine None where none ran."""
        self.options = options
        self.family = family
        self.folder = folder
        self.engine = engine
        self.writer = writer
        self.available = available
        self.started = started
        self.program_shown = program_shown

    def outcome(self) -> Outcome:
        """The outcome of a run whose engine ended."""
        family = self.family
        found = Outcome(0)
        missing: list[int] = []
        stopped: tuple[int | None, str] | None = None
        for chunk in range(family.count):
            result = self.folder.result(chunk) if chunk in self.available else None
            # The summary names the first place where the output stops.
            if result is None:
                if stopped is None:
                    stopped = (self.first_unwritten(), "not all chunks finished")
                missing.append(chunk)
                continue
            chunk_status, what = job.describe(result.exit_value, result.signal,
                                              printable(result.host), self.program_shown)
            if chunk_status == 0:
                continue
            refused = family.refused_line(chunk, result, self.writer.written.get(chunk))
            if refused is not None:
                what = job.named_line(what, refused)
            found.lines.append("%s: %s" % (family.label(chunk), what))
            if chunk_status == 3 and stopped is None:  # the output stops before this chunk
                stopped = (self.first_unwritten(), what)
            if found.status == 0:
                found.status = chunk_status
                if chunk_status == 1 and stopped is None:
                    stopped = self.stop_point(chunk, refused)
        if missing:
            assert self.engine is not None  # chunks were left to run
            found.lines.append(
                self.engine.missing_line(len(missing), family.count, family.label(missing[0])))
            found.status = 3
        elif self.engine is not None:
            failure = self.engine.failure()
            if failure is not None:
                found.lines.append(failure)
                found.status = 3
        self.add_summary(found, stopped)
        return found

    def stopped_outcome(self, status: int, why: str) -> Outcome:
        """The outcome of a run stopped on the way (by a signal, or a failure of the tool's
        own): its summary only, which says where and why."""
        found = Outcome(status)
        self.add_summary(found, (self.first_unwritten(), why), False)
        return found

    def stop_point(self, chunk: int, refused: int | None) -> tuple[int | None, str] | None:
        """(graph, why) where one run would stop, in the first chunk with bad input: the line
        nauty-listg refused, or where PROGRAM's own line says it stopped (graph None for the
        weights), else the graph after those it evaluated."""
        if refused is not None:
            return refused, "bad input"
        writer = self.writer
        chunk_summary = writer.summaries.get(chunk)
        offset = writer.offset(chunk)
        if chunk_summary is None or offset is None:
            return None
        if chunk_summary.stopped is not None:  # the chunk's own line says where
            at, why = chunk_summary.stopped
            return (None if at is None else offset + at), why
        return offset + chunk_summary.graphs + chunk_summary.failed + 1, "bad input"

    def add_summary(self, found: Outcome, stopped: tuple[int | None, str] | None,
                    with_worst: bool = True) -> None:
        """The --summary line and the --worst line; status 3 when the graph is not found."""
        options = self.options
        if not options.collects_summary():
            return
        merged = self.writer.merged
        if options.summary:
            found.summary = merged.line(time.monotonic() - self.started, stopped)
        if options.worst is None or not with_worst:
            return
        if merged.value is None or merged.at is None:
            found.notes.append("no graph has a value: %s is not written"
                               % printable(options.worst))
            return
        line = self.family.graph_line(merged.at, self.writer.position)
        if line is None:
            found.notes.append("cannot find graph %d again: %s is not written"
                               % (merged.at, printable(options.worst)))
            found.status = 3
            return
        found.worst = line

    def first_unwritten(self) -> int:
        writer = self.writer
        offset = writer.offset(writer.next) if writer.next < self.family.count else None
        return (offset if offset is not None else 0) + 1


def write(found: Outcome, worst_path: str | None) -> int:
    """Writes the outcome: the lines on standard error and the --worst file; returns the run's
    status, 3 when that file cannot be written."""
    for line in found.lines:
        say(line)
    if found.summary is not None:
        stderr.line(found.summary)
    for line in found.notes:
        say(line)
    if found.worst is None or worst_path is None:
        return found.status
    try:
        with open(worst_path, "wb") as worst:
            worst.write(found.worst + b"\n")
    except OSError as error:
        say("cannot write %s: %s" % (printable(worst_path), system_reason(error)))
        return 3
    return found.status
