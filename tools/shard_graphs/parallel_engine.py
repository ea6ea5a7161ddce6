"""The GNU parallel engine, on this machine and on others over ssh: parallel reads the chunks as
records on its standard input (a file's chunks) or the part numbers as arguments (generated
parts), runs the chunk pipeline for each, keeps each job's output and standard error in files
of its own (--results) and logs its end (--joblog), which the tool follows to record the chunk.
Nothing of parallel's comes from the environment: its PARALLEL* variables are left out, and its
own files (PARALLEL_HOME) are in the work folder. parallel runs in the work folder and is given
only names relative to it, so that no name of the user's is ever read as one of its
replacement strings; the user's words reach the jobs in the environment (job.variables)."""
import os
import secrets
import select
import shutil
import signal
import subprocess
import time
from collections.abc import Iterator
from typing import IO

from . import job
from .engine import Engine
from .family import Family, Inputs
from .lifeline import tied_to
from .lines import piped
from .messages import cannot_write_folder, fail, printable, stderr, system_reason
from .stopping import Stopper
from .work_folder import WorkFolder


def job_environment(folder: WorkFolder, variables: dict[str, str]) -> dict[str, str]:
    """The environment less what would change a command (parallel's settings, shell start-up
    files and exported functions), with the pipeline's `variables`."""
    environment = {name: value for name, value in os.environ.items()
                   if not name.startswith(("PARALLEL", "BASH_FUNC_")) and
                   name not in ("BASH_ENV", "ENV")}
    environment["PARALLEL_SHELL"] = "/bin/sh"
    environment["PARALLEL_HOME"] = folder.sub("parallel")
    environment.update(variables)
    return environment


class ParallelEngine(Engine):

    def __init__(self, folder: WorkFolder, family: Family, pipeline: str,
                 variables: dict[str, str], logins: list[str], jobs: int,
                 stopper: Stopper) -> None:
        self.folder = folder
        self.family = family
        self.job = pipeline  # the chunk pipeline; {} stands for a part's number
        self.variables = variables
        self.logins = logins
        self.jobs = jobs
        self.stopper = stopper
        self.process: subprocess.Popen[bytes] | None = None
        self.stdin: IO[bytes] | None = None
        self.pending: list[int] = []
        self.feed: Iterator[bytes] | None = None
        self.left = b""
        self.log_text = b""  # logged, not yet recorded: a line cut short
        self.log_done = 0  # bytes of the log recorded
        self.errors: IO[bytes] | None = None  # parallel's standard error, until its end

    def child(self) -> "subprocess.Popen[bytes]":
        """The engine's process, once started."""
        assert self.process is not None
        return self.process

    def start(self, pending: list[int]) -> None:
        self.pending = pending
        results = self.folder.sub("results")
        try:
            try:
                shutil.rmtree(results)  # an earlier run's
            except FileNotFoundError:
                pass
            os.makedirs(results)
            open(self.folder.sub("joblog"), "wb").close()
        except OSError as error:
            cannot_write_folder(self.folder.path, error)
        command = ["env", "--default-signal=" + self.stopper.defaults(), "parallel", "--plain",
                   "--halt", "never", "--joblog", "joblog", "--results", "results/{#}",
                   "--tmpdir", "."]
        for name in sorted(self.variables):
            command += ["--env", name]
        inputs = self.family.inputs(pending)
        if inputs is not None:
            mark = secrets.token_hex(16).encode()
            command += ["--pipe", "-N", "1", "--recend", mark.decode() + "\n", "--rrs"]
            self.feed = records(inputs, mark)
        else:
            self.feed = (b"%d\n" % index for index in pending)
        if self.jobs:
            command += ["--jobs", str(self.jobs)]
        for login in self.logins:
            command += ["--sshlogin", login]
        command.append(self.job)
        try:
            # parallel holds the folder's lock as well, so that the folder stays taken until
            # it and its jobs have ended, and it is told to end when the tool does. Its messages
            # come through a pipe, not a file in the work folder, so that they still come when
            # that folder's disk is full.
            self.process = subprocess.Popen(
                command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                cwd=self.folder.path, env=job_environment(self.folder, self.variables),
                pass_fds=self.folder.lock_descriptors(),
                preexec_fn=tied_to(os.getpid(), signal.SIGINT))
        except OSError as error:
            fail("cannot run parallel: %s" % system_reason(error))
        self.errors = piped(self.process.stderr)
        os.set_blocking(self.errors.fileno(), False)
        self.stdin = piped(self.process.stdin)
        os.set_blocking(self.stdin.fileno(), False)

    def send(self, timeout: float) -> None:
        """Writes what parallel takes of the records within `timeout` seconds."""
        pipe = piped(self.stdin)
        deadline = time.monotonic() + timeout
        while self.feed is not None:
            if not self.left:
                piece = next(self.feed, None)
                if piece is None:
                    self.close_feed()
                    return
                self.left = piece
            with self.stopper.wait():
                ready = select.select([], [pipe], [], max(deadline - time.monotonic(), 0))[1]
            if not ready:
                return
            try:
                written = os.write(pipe.fileno(), self.left)
            except BlockingIOError:
                continue
            except OSError:  # parallel is gone or takes no more: what it has is what runs
                self.close_feed()
                return
            self.left = self.left[written:]

    def close_feed(self) -> None:
        self.feed = None
        self.left = b""
        try:
            piped(self.stdin).close()
        except OSError:
            pass

    def poll(self, timeout: float) -> list[int]:
        """Sends records for up to `timeout` seconds, then records the jobs that ended."""
        if self.feed is not None:
            self.send(timeout)
        else:
            with self.stopper.wait():
                try:
                    self.child().wait(timeout)
                except subprocess.TimeoutExpired:
                    pass
        self.pass_errors()
        return self.read_log()

    def read_log(self) -> list[int]:
        """Records each job that parallel logged since the last look."""
        self.log_text += read_from(self.folder.sub("joblog"), len(self.log_text) + self.log_done)
        end = self.log_text.rfind(b"\n") + 1
        lines = self.log_text[:end].split(b"\n")[:-1]
        self.log_text = self.log_text[end:]
        self.log_done += end
        ended = []
        for line in lines:
            fields = line.split(b"\t")
            if len(fields) < 8 or not fields[0].isdigit():
                continue  # the header
            seq = int(fields[0])
            if not 1 <= seq <= len(self.pending):
                continue
            chunk = self.pending[seq - 1]
            base = os.path.join(self.folder.sub("results"), str(seq))
            host = fields[1].decode("utf-8", "surrogateescape")
            exit_value, signal_number = int(fields[6]), int(fields[7])
            if exit_value != -1 and not signal_number and not os.path.exists(base):
                # No output file: whatever the job said, its lines are not here.
                exit_value, signal_number = job.LOST, 0
            self.folder.record(chunk, base, base + ".err", exit_value, signal_number, host)
            ended.append(chunk)
        return ended

    def pass_errors(self) -> None:
        """parallel's own messages, as far as they have come."""
        if self.errors is None:
            return
        while True:
            try:
                data = os.read(self.errors.fileno(), 1 << 16)
            except BlockingIOError:
                return
            except OSError:
                data = b""
            if not data:
                self.errors.close()
                self.errors = None
                return
            stderr.raw(data)

    def running(self) -> bool:
        return self.process is not None and (self.process.poll() is None or self.feed is not None)

    def status(self) -> int:
        code = self.child().returncode
        return 128 - code if code < 0 else code

    def failure(self) -> str | None:
        if self.process is None or self.status() != 255:
            return None
        if self.disk_full():
            return "parallel ended with status 255: %s" % self.full_disk_words()
        return "parallel ended with status 255, a failure of its own"

    def disk_full(self) -> bool:
        """Whether the work folder's file system has no block or no file left."""
        try:
            space = os.statvfs(self.folder.path)
        except OSError:
            return False
        return space.f_bavail == 0 or space.f_favail == 0

    def full_disk_words(self) -> str:
        return "the disk of the work folder %s is full" % printable(self.folder.path)

    def halt(self) -> None:
        """Ends parallel: its INT handler stops every job's process group and waits for them. INT
        is sent again each second, in case parallel had not set its handler yet, and KILL after
        ten."""
        if self.process is None or self.process.poll() is not None:
            return
        self.close_feed()
        for _ in range(10):
            try:
                self.process.send_signal(signal.SIGINT)
                self.process.wait(1)
                return
            except subprocess.TimeoutExpired:
                continue
            except ProcessLookupError:
                return
        self.process.kill()
        self.process.wait()

    def finish(self) -> list[int]:
        """After parallel ended: the last jobs it logged."""
        self.pass_errors()
        return self.read_log()

    def missing_line(self, missing: int, count: int, first: str) -> str:
        line = "parallel ended with status %d before %d of the %d chunks finished, the first %s" % (
            self.status(), missing, count, first)
        if self.status() == 255 and self.disk_full():
            line += ": " + self.full_disk_words()
        return line


def records(inputs: Inputs, mark: bytes) -> Iterator[bytes]:
    """The chunks' inputs as parallel's records, each ended by `mark`."""
    for _, pieces in inputs:
        yield from pieces
        yield mark + b"\n"


def read_from(path: str, offset: int) -> bytes:
    """What a file holds from `offset` on (b"" when it cannot be read)."""
    try:
        with open(path, "rb") as f:
            f.seek(offset)
            return f.read()
    except OSError:
        return b""
