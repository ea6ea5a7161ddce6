"""Standard error: the tool's lines, names shown as the programs show them, the progress line
that other lines clear first, and the failures that end a run with a status of their own."""
import os
from typing import NoReturn

NAME = "shard-graphs"


class Failure(Exception):
    """Ends the run with `status` after one line (and the --help hint for a usage error)."""

    def __init__(self, message: str, status: int = 3, usage: bool = False,
                 why: str = "error") -> None:
        super().__init__(message)
        self.why = why  # for the summary of a run it stops: "stopped at graph K: <why>"
        self.message = message
        self.status = status
        self.usage = usage


def fail(message: str) -> NoReturn:
    raise Failure(message)


def cannot_write_folder(path: str, error: OSError) -> NoReturn:
    """Ends the run on a failed write in the work folder at `path`, which its summary names."""
    reason = system_reason(error)
    raise Failure("cannot write in the work folder %s: %s" % (printable(path), reason),
                  why="cannot write in the work folder (%s)" % reason)


def usage_error(message: str) -> NoReturn:
    raise Failure(message, usage=True)


def printable(text: str | bytes) -> str:
    """Printable ASCII as it is, the backslash as \\\\ and every other byte as \\xNN."""
    data = text if isinstance(text, bytes) else os.fsencode(text)
    shown = []
    for byte in data:
        if byte == 0x5C:
            shown.append("\\\\")
        elif 0x20 <= byte < 0x7F:
            shown.append(chr(byte))
        else:
            shown.append("\\x%02x" % byte)
    return "".join(shown)


def system_reason(error: OSError) -> str:
    """The system's text for an OSError, as strerror gives it."""
    return os.strerror(error.errno) if error.errno else str(error)


class Stderr:
    """Every write to standard error goes through here, so that a progress line shown in place
    is cleared before another line and redrawn by the next report. A failed write changes no
    exit status."""

    def __init__(self) -> None:
        self.shown = 0  # width of the progress line now on the terminal, 0 for none

    def write(self, data: bytes) -> None:
        try:
            while data:
                data = data[os.write(2, data):]
        except OSError:
            pass

    def clear(self) -> None:
        if self.shown:
            self.write(b"\r" + b" " * self.shown + b"\r")
            self.shown = 0

    def line(self, text: str) -> None:
        self.clear()
        self.write(os.fsencode(text) + b"\n")

    def raw(self, data: bytes) -> None:
        if data:
            self.clear()
            self.write(data)

    def progress(self, text: str, in_place: bool, last: bool) -> None:
        data = os.fsencode(text)
        if not in_place:
            self.write(data + b"\n")
            return
        pad = max(self.shown - len(data), 0)
        self.write(b"\r" + data + b" " * pad + (b"\n" if last else b""))
        self.shown = 0 if last else len(data) + pad


stderr = Stderr()


def say(text: str) -> None:
    stderr.line(NAME + ": " + text)
