"""INT, TERM and HUP: the first one is noted (and, while the tool waits, ends the wait at once);
the run then stops its engine, and the tool ends by the same signal, as the shell reports it
(128 + N). A signal ignored when the tool started stays ignored, for it and its jobs. Standard
output at the descriptor: a reader that went away ends the tool as SIGPIPE would."""
import contextlib
import os
import select
import signal
import stat
from collections.abc import Iterator
from types import FrameType
from typing import NoReturn

from .messages import Failure, system_reason

STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
PIPE_BUF = select.PIPE_BUF  # a pipe takes a write of at most this whole or not at all


class Stopped(Exception):
    def __init__(self, number: int) -> None:
        super().__init__(number)
        self.number = number


class OutputGone(Exception):
    """The reader of standard output went away (EPIPE)."""


class Stopper:
    def __init__(self) -> None:
        self.number: int | None = None
        self.waiting = False
        self.handled: list[int] = []
        for number in STOP_SIGNALS:
            if signal.getsignal(number) != signal.SIG_IGN:
                signal.signal(number, self.note)
                self.handled.append(number)

    def note(self, number: int, frame: FrameType | None) -> None:
        if self.number is None:
            self.number = number
        if self.waiting:
            self.waiting = False
            raise Stopped(self.number)

    def check(self) -> None:
        if self.number is not None:
            raise Stopped(self.number)

    @contextlib.contextmanager
    def wait(self) -> Iterator[None]:
        """Around a blocking call that a stop may end at once."""
        self.check()
        self.waiting = True
        try:
            yield
        finally:
            self.waiting = False

    def ignore(self) -> None:
        for number in self.handled:
            signal.signal(number, signal.SIG_IGN)

    def defaults(self) -> str:
        """The names for `env --default-signal`: what the jobs get at their defaults."""
        return ",".join(signal.Signals(number).name[3:] for number in self.handled) + ",PIPE"


def end_by(number: int) -> NoReturn:
    """Ends the process by the signal, with its default action."""
    signal.signal(number, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, [number])
    os.kill(os.getpid(), number)
    os._exit(128 + number)


class Output:
    """Standard output, written whole at the descriptor, and only in whole lines: a stop that
    comes while it waits for the reader ends the wait at once, but only where a line ends (the
    rest of a line begun goes out first). The waits are select's, and into a pipe each write is
    at most PIPE_BUF bytes, which the kernel writes whole or not at all, so that what a stop
    leaves written is always known."""

    def __init__(self, stopper: Stopper) -> None:
        self.stopper = stopper
        self.piece = PIPE_BUF
        try:
            mode = os.fstat(1).st_mode
            if not (stat.S_ISFIFO(mode) or stat.S_ISSOCK(mode) or stat.S_ISCHR(mode)):
                self.piece = 1 << 20
        except OSError:
            pass

    def write(self, data: bytes) -> None:
        """Writes `data`, which begins a line."""
        view = memoryview(data)
        at = 0
        while at < len(view):
            try:
                with self.stopper.wait():
                    select.select([], [1], [])
            except Stopped:
                if at and view[at - 1] != 0x0A:
                    end = data.find(b"\n", at)
                    self.put(view[at:len(view) if end < 0 else end + 1])
                raise
            at += self.put(view[at:at + self.piece], once=True)

    def put(self, view: memoryview, once: bool = False) -> int:
        """Writes `view` (with `once`, what one write takes); returns the bytes written."""
        written = 0
        while written < len(view):
            try:
                written += os.write(1, view[written:])
            except BrokenPipeError:
                raise OutputGone()
            except OSError as error:
                raise Failure("could not write the output: %s; the run was stopped"
                              % system_reason(error), why="write error")
            if once:
                break
        return written
