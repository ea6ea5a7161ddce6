"""The ways a run ends early: each a line for standard error and the exit status it ends with
(1 for a bad argument or input, 3 for a file that cannot be read or written)."""
from __future__ import annotations

import os

NAME = "draw-result"
BAD_INPUT = 1
IO_FAILURE = 3


class Failure(Exception):
    """Ends the run with `status` after the one line `message` (and, for a usage error, the hint
    to --help)."""

    def __init__(self, message: str, status: int = BAD_INPUT, usage: bool = False) -> None:
        super().__init__(message)
        self.message = message
        self.status = status
        self.usage = usage


def refuse(message: str) -> Failure:
    return Failure(message)


def usage_error(message: str) -> Failure:
    return Failure(message, usage=True)


def io_failure(what: str, error: OSError) -> Failure:
    reason = os.strerror(error.errno) if error.errno else str(error)
    return Failure("%s: %s" % (what, reason), status=IO_FAILURE)


def printable(text: str, longest: int = 40) -> str:
    """Printable ASCII as it is, the backslash as \\\\, every other byte as \\xNN; cut after
    `longest` bytes and marked '...', as the programs show what they refuse."""
    data = os.fsencode(text)
    shown = []
    for byte in data[:longest]:
        if byte == 0x5C:
            shown.append("\\\\")
        elif 0x20 <= byte < 0x7F:
            shown.append(chr(byte))
        else:
            shown.append("\\x%02x" % byte)
    return "".join(shown) + ("..." if len(data) > longest else "")
