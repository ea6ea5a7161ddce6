"""The end of a run: one line for each failing chunk in input order (the first sets the status),
the chunks that never ran, the merged --summary line and the --worst file."""
import shutil
import time

from . import job
from .family import FileFamily
from .messages import printable, say, stderr, system_reason


class Report:
    def __init__(self, run):
        self.run = run  # the Run: its options, family, folder, engine, writer and results

    def status(self):
        run = self.run
        family = run.family
        status = 0
        missing = []
        stopped = None
        for chunk in range(family.count):
            result = run.folder.result(chunk) if chunk in run.available else None
            if result is None:
                missing.append(chunk)
                continue
            chunk_status, what = job.describe(result.exit_value, result.signal,
                                              printable(result.host), run.program_shown)
            if chunk_status == 0:
                continue
            refused = self.refused_line(chunk, result)
            if refused is not None:
                what = what.replace("(a line that is not graph6)",
                                    "(line %d, graph %d, is not graph6)" % (refused, refused))
            say("%s: %s" % (family.label(chunk), what))
            if status == 0:
                status = chunk_status
                if chunk_status == 1:
                    stopped = self.stop_point(chunk, refused)
        if missing:
            say(run.engine.missing_line(len(missing), family.count, family.label(missing[0])))
            status = 3
        elif run.engine is not None and run.engine.name == "parallel" and \
                run.engine.status() == 255:
            say("parallel ended with status 255")
            status = 3
        return self.summary(stopped) or status

    def refused_line(self, chunk, result):
        """The line nauty-listg refused in a chunk of a file, read again here, or None."""
        family = self.run.family
        if not isinstance(family, FileFamily) or shutil.which("nauty-listg") is None:
            return None
        if job.listg_stage(result.exit_value, result.signal) != 1:
            return None
        read = family.read_by_listg(["-q", "-s"], family.chunk_pieces(chunk))
        return None if read is None else family.first(chunk) + read[1].count(b"\n")

    def stop_point(self, chunk, refused):
        """(graph, why) where one run would stop, in the first chunk with bad input: the line
        nauty-listg refused, or where PROGRAM's own line says it stopped (graph None for the
        weights), else the graph after those it evaluated."""
        if refused is not None:
            return refused, "bad input"
        writer = self.run.writer
        chunk_summary = writer.summaries.get(chunk)
        offset = writer.offset(chunk)
        if chunk_summary is None or offset is None:
            return None
        if chunk_summary.stopped is not None:  # the chunk's own line says where
            at, why = chunk_summary.stopped
            return (None if at is None else offset + at), why
        return offset + chunk_summary.graphs + chunk_summary.failed + 1, "bad input"

    def summary(self, stopped, signal_number=None):
        """The --summary line and the --worst file; status 3 when the file cannot be written."""
        run = self.run
        options = run.options
        if not options.collects_summary():
            return 0
        merged = run.writer.merged
        if signal_number is not None:
            stopped = (self.first_unwritten(), "signal %d" % signal_number)
        if options.summary:
            stderr.line(merged.line(time.monotonic() - run.started, stopped))
        if options.worst is None or signal_number is not None:
            return 0
        if merged.value is None or merged.at is None:
            say("no graph has a value: %s is not written" % printable(options.worst))
            return 0
        line = self.graph_line(merged.at)
        if line is None:
            say("cannot find graph %d again: %s is not written"
                % (merged.at, printable(options.worst)))
            return 3
        try:
            with open(options.worst, "wb") as worst:
                worst.write(line + b"\n")
        except OSError as error:
            say("cannot write %s: %s" % (printable(options.worst), system_reason(error)))
            return 3
        return 0

    def graph_line(self, position):
        family = self.run.family
        if isinstance(family, FileFamily):
            return family.graph_line(position)
        found = self.run.writer.position(position)
        if found is None:
            return None
        return family.part_line(found[0], found[1])

    def first_unwritten(self):
        writer = self.run.writer
        offset = writer.offset(writer.next) if writer.next < self.run.family.count else None
        return (offset if offset is not None else 0) + 1
