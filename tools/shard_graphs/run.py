"""One run: the checks, the family and its chunks in the work folder, the engine, the outputs in
order while it runs, the report (report.py), and what becomes of the work folder."""
import hashlib
import os
import shutil
from collections.abc import Iterable
from typing import Any

from . import job, logins, machine_jobs, report, slurm_engine, work_folder
from .engine import Engine
from .family import Family, FileFamily, GengFamily
from .lines import Copy, copy_family
from .messages import NAME, Failure, fail, printable, say, stderr, system_reason
from .ordered_output import OrderedOutput
from .parallel_engine import ParallelEngine
from .progress import Progress
from .report import Report
from .options import Options
from .slurm_engine import SlurmEngine
from .stopping import Output, OutputGone, Stopped, Stopper
from .work_folder import WorkFolder

POLL_SECONDS = 0.05


def system_failure(error: OSError) -> str:
    """The line for an OSError that no step of the run named itself."""
    where = error.filename if error.filename is not None else "the work folder"
    return "%s: %s; the run was stopped" % (printable(str(where)), system_reason(error))


def program_identity(program: str) -> dict[str, str]:
    """The program as a run records it: the file it resolves to here and a digest of that file,
    so that a resume with another build of it is refused; the name alone where it is not here
    (a program only the remote machines have)."""
    found = shutil.which(program)
    if found is None:
        return {"name": os.path.basename(program)}
    path = os.path.realpath(found)
    digest = hashlib.sha256()
    try:
        with open(path, "rb") as binary:
            for block in iter(lambda: binary.read(1 << 20), b""):
                digest.update(block)
    except OSError as error:
        fail("cannot read %s: %s" % (printable(path), system_reason(error)))
    return {"path": path, "sha256": digest.hexdigest()}


class Run:
    def __init__(self, options: Options, stopper: Stopper, started: float,
                 stdout_closed: bool) -> None:
        self.options = options
        self.stopper = stopper
        self.started = started
        self.stdout_closed = stdout_closed
        self.folder: WorkFolder  # made first thing in go()
        self.engine: Engine | None = None
        self.family: Family | None = None
        self.available: set[int] = set()  # chunks whose results stand
        self.this_run: set[int] = set()  # the chunks that ended in this run
        self.ran = False  # whether an engine started
        self.writer: OrderedOutput | None = None
        self.progress: Progress | None = None
        self.jobs_told = False  # whether -j was said to be capped
        self.machines: list[machine_jobs.Machine] | None = None  # -j over other machines
        self.graphs_done = 0  # for --progress: of the whole family, and in this run
        self.graphs_this_run = 0
        self.program_shown = printable(os.path.basename(options.program))  # as messages name it

    # --- Checks ---------------------------------------------------------------------------

    def check_tools(self) -> None:
        options = self.options
        if options.slurm:
            if shutil.which("sbatch") is None:
                fail("--slurm needs sbatch, which is not on PATH")
            return
        if shutil.which("parallel") is None:
            fail("GNU parallel is not installed")
        if self.here_only():
            if options.geng is not None and shutil.which("nauty-geng") is None:
                fail("nauty-geng is not installed")
            if shutil.which(options.program) is None:
                fail("%s is not a program here" % printable(options.program))

    def here_only(self) -> bool:
        """Whether every chunk runs on this machine."""
        return all(logins.local(login) for login in self.options.sshlogins or [logins.LOCAL])

    def check_listg(self, family: Family) -> None:
        """nauty-listg, where the chunks need it and run here."""
        if (not family.direct() and not self.options.slurm and self.here_only() and
                shutil.which("nauty-listg") is None):
            fail("nauty-listg is not installed")

    def slots(self) -> int:
        if self.options.slurm:
            return self.options.jobs or os.cpu_count() or 1
        machines = self.remote_machines()
        if machines is not None:
            return max(sum(machine.jobs for machine in machines), 1)
        return logins.slots(self.options.sshlogins, self.jobs())

    def remote_machines(self) -> list[machine_jobs.Machine] | None:
        """With -j and a machine other than this one: each machine with the jobs it runs at once
        (found once); None otherwise."""
        if self.options.slurm or not self.options.jobs or self.here_only():
            return None
        if self.machines is None:
            self.machines = machine_jobs.machines(self.options.sshlogins, self.options.jobs,
                                                  self.folder, self.stopper)
        return self.machines

    def jobs(self) -> int:
        """-j as it runs: on this machine alone at most its processors, which is all it can run
        at once (said once); 0 for the default."""
        jobs = self.options.jobs
        if self.options.slurm or not jobs or not all(
                logins.local(login) for login in self.options.sshlogins or [logins.LOCAL]):
            return jobs
        processors = logins.processors()
        if jobs > processors:
            if not self.jobs_told:
                say("-j %d is more than the %d processors here: %d jobs at a time"
                    % (jobs, processors, processors))
                self.jobs_told = True
            return processors
        return jobs

    # --- The family and the folder --------------------------------------------------------

    def make_family(self) -> tuple[Family, Copy | None]:
        options = self.options
        if options.geng is not None:
            return GengFamily(options.geng, options.parts), None
        target = None if options.resume is not None else self.folder.sub("graphs")
        assert options.file is not None  # the operands hold FILE without --geng
        found = copy_family(options.file, target, self.stopper.check)
        family = FileFamily(options.file, self.folder.sub("graphs"), found, options.weights)
        return family, found

    def describe_run(self, family: Family, found: Copy | None) -> dict[str, Any]:
        source = family.record()
        if found is not None:
            source["sha256"] = found.digest.hexdigest()
        return {"program": program_identity(self.options.program),
                "weights": self.options.weight_values(),
                "options": self.options.program_options(),
                "summary": self.options.collects_summary(), "source": source}

    def settle_chunks(self, family: Family, found: Copy | None) -> None:
        """Cuts the family as the folder's run did, or as the options say for a new run."""
        run = self.describe_run(family, found)
        if self.options.resume is not None:
            saved = self.folder.load_run()
            run.update(family.resumed_cut(self.options.chunk))
            work_folder.same_run(saved, run, self.options.resume)
            if not family.cut_as(saved):
                fail("%s holds no run of %s to resume" % (printable(self.options.resume), NAME))
            return
        run.update(family.cut(self.options.chunk, self.slots()))
        self.folder.save_run(run)

    # --- The engine -----------------------------------------------------------------------

    def make_engine(self, family: Family) -> Engine:
        options = self.options
        program = options.program
        if "/" in program:  # the jobs run in the work folder, or on a node
            program = os.path.abspath(program)
        part = None
        if options.geng is not None:
            part = ('"$c"' if options.slurm else "{}") + "/%d" % options.parts
        passed = options.program_options() + (["--summary"] if options.collects_summary() else [])
        pipeline = job.script(passed, options.geng is not None, part, family.direct())
        variables = job.variables(program, options.weights, options.geng)
        jobs = min(self.jobs(), family.count) if options.jobs else 0
        if options.slurm:
            return SlurmEngine(self.folder, family, pipeline, variables, jobs, options.sbatch,
                               self.stopper)
        machines = self.remote_machines()
        if machines is not None:
            # Each machine's jobs as its login's count, which parallel's default -j runs.
            capped = [machine.sshlogin(family.count) for machine in machines]
            jobs = 0
        else:
            capped = [logins.capped(login, min(family.count, logins.processors())
                                    if logins.local(login) else family.count)
                      for login in options.sshlogins]
        return ParallelEngine(self.folder, family, pipeline, variables, capped, jobs,
                              self.stopper)

    def final(self, chunk: int) -> bool:
        """Whether the chunk's result stands for good: it ended as PROGRAM ends (0, 1 or 2), not
        cut short by a signal, a lost connection or an input or output failure, which a resume
        runs again."""
        result = self.folder.result(chunk)
        return result is not None and job.describe(
            result.exit_value, result.signal, result.host, "")[0] in (0, 1, 2)

    # --- The run --------------------------------------------------------------------------

    def go(self) -> int:
        if self.options.from_record:
            self.folder = work_folder.create(self.options, self.options.slurm)
            work_folder.take_operands(self.options, self.folder)
            self.program_shown = printable(os.path.basename(self.options.program))
        self.check_tools()
        if self.stdout_closed:
            fail("standard output is closed")
        if not self.options.from_record:
            self.folder = work_folder.create(self.options, self.options.slurm)
        try:
            status, finished = self.run()
        except (Failure, Stopped, OutputGone) as ending:
            self.abandon(ending)
            raise
        except OSError as error:  # one of the tool's own, not foreseen where it came
            self.abandon(error)
            raise Failure(system_failure(error))
        self.close(finished)
        return status

    def run(self) -> tuple[int, bool]:
        options = self.options
        family, found = self.make_family()
        self.family = family
        if family.graphs() == 0:
            self.writer = OrderedOutput(family, self.folder, options, None, self.program_shown)
            return report.write(self.report().outcome(), options.worst), True
        self.check_listg(family)
        self.settle_chunks(family, found)
        family.check()
        if options.resume is None:
            pending = list(range(family.count))
        else:
            if options.slurm or os.path.exists(self.folder.sub("slurm", slurm_engine.JOBS)):
                slurm_engine.end_earlier_jobs(self.folder, self.stopper)
            pending = [chunk for chunk in range(family.count) if not self.final(chunk)]
            for chunk in pending:
                self.folder.forget(chunk)
        self.available = set(range(family.count)) - set(pending)
        self.warn_one_chunk(family)
        self.writer = OrderedOutput(family, self.folder, options, Output(self.stopper),
                                    self.program_shown)
        if options.progress:
            self.progress = Progress(family.count, family.graphs(), self.started)
            self.graphs_done = sum(self.graphs_of(chunk) for chunk in self.available)
        writer = self.writer
        if pending:
            self.engine = engine = self.make_engine(family)
            self.ran = True
            engine.start(pending)
            self.follow(engine, writer)
        writer.advance(self.writable)
        self.report_progress(last=True)
        status = report.write(self.report().outcome(), options.worst)
        return status, all(self.final(chunk) for chunk in range(family.count))

    def follow(self, engine: Engine, writer: OrderedOutput) -> None:
        """Runs the engine to its end, writing the outputs in order as they come."""
        while engine.running():
            self.take(engine.poll(POLL_SECONDS))
            writer.advance(self.writable)
            self.report_progress()
        self.take(engine.finish())
        writer.advance(self.writable)

    def writable(self, chunk: int) -> bool:
        """Whether the chunk's output goes out: its result stands for good. The output stops
        before a chunk that did not end so, as a prefix of the family's, since the lines after
        it would stand at other graphs' places."""
        return chunk in self.available and self.final(chunk)

    def take(self, ended: Iterable[int]) -> None:
        for chunk in ended:
            self.available.add(chunk)
            self.this_run.add(chunk)
            if self.progress is not None:
                graphs = self.graphs_of(chunk)
                self.graphs_done += graphs
                self.graphs_this_run += graphs

    def graphs_of(self, chunk: int) -> int:
        assert self.family is not None
        return self.family.graphs_of(chunk, self.folder.output(chunk))

    def report_progress(self, last: bool = False) -> None:
        if self.progress is None:
            return
        tasks = None if last or self.engine is None else self.engine.counts()
        self.progress.report(len(self.available), self.graphs_done, self.graphs_this_run,
                             len(self.this_run), tasks, last)

    def report(self) -> Report:
        assert self.family is not None and self.writer is not None
        return Report(self.options, self.family, self.folder, self.engine, self.writer,
                      self.available, self.started, self.program_shown)

    def warn_one_chunk(self, family: Family) -> None:
        warning = family.warning(self.slots())
        if warning is not None:
            say(warning)

    # --- Ends -----------------------------------------------------------------------------

    def abandon(self, ending: Exception) -> None:
        """A run that stops on the way: the engine ends, the folder stays for --resume where it
        is kept, and the summary says where the output stops."""
        self.stopper.ignore()
        if self.engine is not None:
            self.engine.halt()
            try:
                self.take(self.engine.finish())
            except Failure:
                pass
        if self.writer is not None and not isinstance(ending, OutputGone):
            stderr.clear()
            if isinstance(ending, Stopped):
                stopped = self.report().stopped_outcome(128 + ending.number,
                                                        "signal %d" % ending.number)
            else:
                why = (ending.why if isinstance(ending, Failure) else
                       system_reason(ending) if isinstance(ending, OSError) else "error")
                stopped = self.report().stopped_outcome(3, why)
            report.write(stopped, None)
        if not self.ran:
            if self.options.resume is None:
                self.folder.remove()
        elif self.folder.kept:
            self.resume_hint()
        else:
            self.folder.remove()

    def close(self, finished: bool) -> None:
        if finished and not self.options.keep_work:
            self.folder.remove()
        elif finished:
            if self.folder.temporary:
                say("the work folder %s is kept" % printable(self.folder.path))
        elif self.folder.kept and self.ran:
            self.resume_hint()
        elif not self.folder.kept:
            self.folder.remove()

    def resume_hint(self) -> None:
        say("the run did not finish; %s keeps what it did; to go on, run: %s"
            % (printable(self.folder.path),
               printable(work_folder.resume_command(self.options, self.folder.path))))
