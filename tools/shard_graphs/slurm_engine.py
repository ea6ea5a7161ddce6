"""The Slurm engine: one array job, `sbatch --wait --array`, whose task r runs the chunk pipeline
on chunk r. The chunks' inputs (chunks/<r>) and the tasks' results (done/) live in the work
folder, which the nodes must share; a task writes its output and standard error under names of
its own job's, renames them, then writes its status the same way, so a result is whole or
absent and a task killed on the way leaves no status: its chunk counts as not run. The tool
follows done/ while the job runs, and a stop cancels the job (scancel). Every job id is noted
in the folder (slurm/jobs), so that a resume first ends a job an earlier run left running.

sbatch runs in the work folder, which is then the job's working folder, and is given only names
relative to it: no '%' or '\\' of the folder's name is read as one of sbatch's file name
patterns. The task's script names nothing but relative paths, and the user's words reach it in
the environment (sbatch --export=ALL)."""
import os
import select
import signal
import subprocess
import time
from typing import IO

from .engine import Engine
from .family import Family
from .lifeline import tied_to
from .lines import piped
from .messages import Failure, cannot_write_folder, fail, printable, say, stderr, system_reason
from .stopping import Stopper
from .work_folder import WorkFolder

TASK = """#!/bin/sh
# One task of a shard-graphs array job: chunk $SLURM_ARRAY_TASK_ID of the run in this folder.
c=${{SLURM_ARRAY_TASK_ID:?}}
t=done/$c.${{SLURM_JOB_ID:?}}
( {job} ) <{input} >"$t.out" 2>"$t.err"
v=$?
mv -f "$t.out" "done/$c.out" && mv -f "$t.err" "done/$c.err" &&
  printf '%s 0 %s\\n' "$v" "${{SLURMD_NODENAME:-slurm}}" >"$t.status" &&
  mv -f "$t.status" "done/$c.status"
"""
PENDING_SECONDS = 10  # a job pending this long with no task started is said to be
LOOK_SECONDS = 5  # and squeue is asked at most this often
JOBS = "jobs"  # in slurm/: every job id a run of the folder started, one a line
SETTLE_SECONDS = 0.5


def ranges(indices: list[int]) -> str:
    """Array indices in sbatch's form: 0-4,7,9-12."""
    parts = []
    at = 0
    while at < len(indices):
        end = at
        while end + 1 < len(indices) and indices[end + 1] == indices[end] + 1:
            end += 1
        parts.append(str(indices[at]) if end == at else "%d-%d" % (indices[at], indices[end]))
        at = end + 1
    return ",".join(parts)


class SlurmEngine(Engine):

    def __init__(self, folder: WorkFolder, family: Family, pipeline: str,
                 variables: dict[str, str], jobs: int, sbatch_options: list[str],
                 stopper: Stopper) -> None:
        self.folder = folder
        self.family = family
        self.job = pipeline  # the chunk pipeline; "$c" is the task's chunk
        self.variables = variables
        self.jobs = jobs
        self.sbatch_options = sbatch_options
        self.stopper = stopper
        self.process: subprocess.Popen[bytes] | None = None
        self.stdout: IO[bytes] | None = None
        self.job_id: str | None = None
        self.id_text = b""
        self.pending: set[int] = set()
        self.submitted = 0.0  # when sbatch was started
        self.looked = 0.0  # when squeue was last asked whether the job is pending
        self.pending_told = False
        self.submitted_chunks = 0
        self.errors_done = 0

    def child(self) -> "subprocess.Popen[bytes]":
        """The engine's process, once started."""
        assert self.process is not None
        return self.process

    def start(self, pending: list[int]) -> None:
        self.pending = set(pending)
        try:
            os.makedirs(self.folder.sub("slurm"), exist_ok=True)
            inputs = self.family.inputs(pending)
            if inputs is not None:
                os.makedirs(self.folder.sub("chunks"), exist_ok=True)
                for index, pieces in inputs:
                    self.stopper.check()
                    with open(self.folder.sub("chunks", str(index)), "wb") as chunk:
                        for piece in pieces:
                            chunk.write(piece)
                source = 'chunks/"$c"'
            else:
                source = "/dev/null"
            task = self.folder.sub("task.sh")
            with open(task, "w", encoding="utf-8", errors="surrogateescape") as script:
                script.write(TASK.format(job=self.job, input=source))
            os.chmod(task, 0o755)
            errors = open(self.folder.sub("slurm", "sbatch.err"), "wb")
        except OSError as error:
            cannot_write_folder(self.folder.path, error)
        array = ranges(sorted(pending)) + ("%%%d" % self.jobs if self.jobs else "")
        command = ["sbatch", "--parsable", "--wait", "--array=" + array,
                   "--job-name=shard-graphs",
                   "--output=slurm/%A_%a.log", "--export=ALL"]
        command += self.sbatch_options + ["task.sh"]
        environment = dict(os.environ)
        environment.update(self.variables)
        try:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.PIPE, stderr=errors,
                                            env=environment, cwd=self.folder.path,
                                            start_new_session=True,
                                            preexec_fn=tied_to(os.getpid(), signal.SIGTERM))
        except OSError as error:
            fail("cannot run sbatch: %s" % system_reason(error))
        finally:
            errors.close()
        self.stdout = piped(self.process.stdout)
        os.set_blocking(self.stdout.fileno(), False)
        self.submitted = time.monotonic()
        self.submitted_chunks = len(self.pending)

    def read_id(self, timeout: float) -> None:
        """Waits up to `timeout` seconds for sbatch to name the job (its first line)."""
        pipe = piped(self.stdout)
        with self.stopper.wait():
            ready = select.select([pipe], [], [], timeout)[0]
        if not ready:
            return
        try:
            data = os.read(pipe.fileno(), 4096)
        except BlockingIOError:
            return
        self.id_text += data
        line = self.id_text.split(b"\n")[0]
        if (b"\n" in self.id_text or not data) and self.job_id is None:
            words = line.split(b";")[0].strip()
            self.note_id(words.decode() if words.isdigit() else None)

    def note_id(self, job_id: str | None) -> None:
        """Keeps the job's id, in the folder too, for a resume after the tool was killed."""
        self.job_id = job_id
        if job_id is None:
            return
        try:
            with open(self.folder.sub("slurm", JOBS), "a", encoding="ascii") as jobs:
                jobs.write(job_id + "\n")
        except OSError as error:
            cannot_write_folder(self.folder.path, error)

    def poll(self, timeout: float) -> list[int]:
        if self.job_id is None and not piped(self.stdout).closed:
            self.read_id(timeout)
            if self.job_id is not None or self.child().poll() is not None:
                piped(self.stdout).close()
        else:
            with self.stopper.wait():
                try:
                    self.child().wait(timeout)
                except subprocess.TimeoutExpired:
                    pass
        self.tell_pending()
        return self.scan()

    def tell_pending(self) -> None:
        """Says once, on standard error, that the job has waited PENDING_SECONDS with no task
        started, and why (squeue's reason): a down node otherwise looks like a slow run."""
        now = time.monotonic()
        if (self.pending_told or self.job_id is None or now - self.submitted < PENDING_SECONDS
                or now - self.looked < LOOK_SECONDS):
            return
        self.looked = now
        try:
            listed = subprocess.run(["squeue", "-h", "-r", "-j", self.job_id, "-o", "%t %r"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=60)
        except (OSError, subprocess.TimeoutExpired):
            return
        rows = [line.split(" ", 1) for line in listed.stdout.decode("utf-8", "replace").split("\n")
                if line.strip()]
        if not rows or any(row[0] != "PD" for row in rows) or self.any_ended():
            self.pending_told = bool(rows) or self.pending_told
            return
        reason = rows[0][1].strip() if len(rows[0]) > 1 else "no reason given"
        say("the Slurm job %s is pending, no task has started: %s (squeue's reason)"
            % (self.job_id, printable(reason)))
        self.pending_told = True

    def any_ended(self) -> bool:
        """Whether a task of this job has written its status."""
        return len(self.pending) < self.submitted_chunks

    def scan(self) -> list[int]:
        try:
            names = set(os.listdir(self.folder.done))
        except OSError:
            return []
        ended = sorted(index for index in self.pending if "%d.status" % index in names)
        self.pending.difference_update(ended)
        return ended

    def running(self) -> bool:
        """Until sbatch sees the job end; once every task wrote its status nothing is left to
        wait for but Slurm's bookkeeping, so sbatch is stopped then (the job is not touched)."""
        if self.process is None or self.process.poll() is not None:
            return False
        if not self.pending:
            self.process.terminate()
            self.process.wait()
            return False
        return True

    def status(self) -> int:
        code = self.child().returncode
        return 128 - code if code < 0 else code

    def counts(self) -> tuple[int, int] | None:
        """(pending, running) tasks of the job, or None while unknown."""
        if self.job_id is None:
            return None
        try:
            listed = subprocess.run(["squeue", "-h", "-r", "-j", self.job_id, "-o", "%t"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            return None
        states = listed.stdout.split()
        return (sum(state == b"PD" for state in states),
                sum(state in (b"R", b"CG") for state in states))

    def halt(self) -> None:
        """Cancels the job and waits for sbatch to see it end. sbatch runs in a session of its
        own, so a Ctrl-C reaches the tool alone and the cancel is the tool's."""
        if self.process is None:
            return
        if self.job_id is None and not piped(self.stdout).closed:
            # sbatch names the job as soon as it is submitted; wait for that line, if it comes.
            os.set_blocking(piped(self.stdout).fileno(), True)
            try:
                self.id_text += piped(self.stdout).readline()
            except OSError:
                pass
            words = self.id_text.split(b"\n")[0].split(b";")[0].strip()
            try:
                self.note_id(words.decode() if words.isdigit() else None)
            except Failure:
                pass
        if self.job_id is not None:
            try:
                subprocess.run(["scancel", self.job_id], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
            except (OSError, subprocess.TimeoutExpired):
                pass
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def finish(self) -> list[int]:
        data = b""
        try:
            with open(self.folder.sub("slurm", "sbatch.err"), "rb") as errors:
                data = errors.read()
        except OSError:
            pass
        stderr.raw(data)
        return self.scan()

    def missing_line(self, missing: int, count: int, first: str) -> str:
        if self.job_id is None:
            return "sbatch ended with status %d and started no job: none of the %d chunks ran" % (
                self.status(), count)
        return "the Slurm job %s ended (sbatch status %d) before %d of the %d chunks finished, " \
            "the first %s" % (self.job_id, self.status(), missing, count, first)


def earlier_jobs(folder: WorkFolder) -> list[str]:
    """The jobs of the folder's earlier runs that Slurm still holds (pending, running or
    completing): those noted in slurm/jobs and any of this user's that run in the folder (one
    submitted just before its run was killed, and not noted yet)."""
    noted: set[str] = set()
    try:
        with open(folder.sub("slurm", JOBS), encoding="ascii", errors="replace") as jobs:
            noted = {line.strip() for line in jobs if line.strip().isdigit()}
    except OSError:
        pass
    try:
        listed = subprocess.run(["squeue", "-h", "-u", str(os.getuid()), "-o", "%F %Z"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        fail("squeue could not say whether an earlier job of %s still runs: nothing was run"
             % printable(folder.path))
    if listed.returncode != 0:
        fail("squeue ended with status %d: whether an earlier job of %s still runs is not "
             "known, and nothing was run" % (listed.returncode, printable(folder.path)))
    found = set()
    here = os.fsencode(folder.path)
    for line in listed.stdout.split(b"\n"):
        job_id, _, where = line.partition(b" ")
        if job_id.isdigit() and (job_id.decode() in noted or where == here):
            found.add(job_id.decode())
    return sorted(found, key=int)


def end_earlier_jobs(folder: WorkFolder, stopper: Stopper) -> None:
    """Cancels the jobs an earlier run of the folder left, and waits until Slurm has none of
    them: no two jobs ever write one chunk's result."""
    left = earlier_jobs(folder)
    if not left:
        return
    say("the Slurm job%s %s of an earlier run of %s still run%s: cancelled, and waited for"
        % ("s" if len(left) > 1 else "", ", ".join(left), printable(folder.path),
           "" if len(left) > 1 else "s"))
    try:
        subprocess.run(["scancel"] + left, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        pass
    while earlier_jobs(folder):
        stopper.check()
        time.sleep(SETTLE_SECONDS)
