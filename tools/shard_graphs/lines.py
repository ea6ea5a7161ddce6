"""Lines of a family file read in blocks: the copy that makes it one graph a line (CR LF read as
LF, a last line ended), and a cursor that hands out the next k lines as pieces of bytes without
holding a whole chunk in memory."""
import hashlib
import os
import stat
from collections.abc import Callable, Iterator
from typing import IO

from .messages import fail, printable, system_reason

BLOCK = 1 << 20


class Copy:
    """What the copy of a family found: its lines, a digest of them, its first line and how many
    lines are incremental sparse6 (';')."""

    def __init__(self) -> None:
        self.lines = 0
        self.incremental = 0
        self.digest = hashlib.sha256()
        self.first_line = b""
        self.first_done = False
        self.last = b"\n"  # the byte before the next block

    def add(self, data: bytes) -> None:
        if not data:
            return
        self.digest.update(data)
        self.lines += data.count(b"\n")
        self.incremental += data.count(b"\n;") + (self.last == b"\n" and data[:1] == b";")
        if not self.first_done:
            end = data.find(b"\n")
            self.first_line += data if end < 0 else data[:end]
            self.first_done = end >= 0 or len(self.first_line) > BLOCK
        self.last = data[-1:]


def open_family(name: str) -> int:
    """A descriptor for FILE, '-' being standard input; refuses a folder with its own reason."""
    if name == "-":
        return os.dup(0)
    try:
        fd = os.open(name, os.O_RDONLY)
    except OSError as error:
        fail("cannot read %s: %s" % (printable(name), system_reason(error)))
    if stat.S_ISDIR(os.fstat(fd).st_mode):
        os.close(fd)
        fail("%s is a directory, not a graph6 file" % printable(name))
    return fd


def copy_family(name: str, target: str | None, stopped: Callable[[], None]) -> Copy:
    """Reads FILE (or standard input for '-') once, into `target` when it is a path, and returns
    its Copy. `stopped` is called between blocks, so that a stop signal ends a long copy."""
    shown = "standard input" if name == "-" else printable(name)
    fd = open_family(name)
    found = Copy()
    out: IO[bytes] | None = None
    try:
        if target is not None:
            try:
                out = open(target, "wb")
            except OSError as error:
                fail("cannot write the copy of %s in %s: %s"
                     % (shown, printable(os.path.dirname(target)), system_reason(error)))
        carry = b""
        while True:
            stopped()
            try:
                block = os.read(fd, BLOCK)
            except OSError as error:
                fail("cannot read %s: %s" % (shown, system_reason(error)))
            if not block:
                break
            data = carry + block
            carry = b""
            if data.endswith(b"\r"):  # it may be the CR of a CR LF split by the block's end
                carry, data = b"\r", data[:-1]
            data = data.replace(b"\r\n", b"\n")
            write(out, data, shown, target)
            found.add(data)
        # A CR that ends the file ends its last line, which gets its LF.
        if found.last != b"\n":
            write(out, b"\n", shown, target)
            found.add(b"\n")
        if out is not None:
            try:
                out.close()
            except OSError as error:
                out = None
                fail(copy_failed(shown, target, error))
            out = None
    finally:
        os.close(fd)
        if out is not None:
            try:
                out.close()
            except OSError:
                pass
    return found


def copy_failed(shown: str, target: str | None, error: OSError) -> str:
    return "cannot write the copy of %s in %s: %s" % (
        shown, printable(os.path.dirname(target or "")), system_reason(error))


def write(out: IO[bytes] | None, data: bytes, shown: str, target: str | None) -> None:
    if out is None:
        return
    try:
        out.write(data)
    except OSError as error:
        fail(copy_failed(shown, target, error))


def piped(stream: IO[bytes] | None) -> IO[bytes]:
    """A pipe of a child started with it (subprocess.PIPE), as it is."""
    assert stream is not None
    return stream


class Cursor:
    """Reads a file of lines front to back. Line numbers count from 1."""

    def __init__(self, path: str | IO[bytes]) -> None:
        """`path` names a file, or is a binary stream already open (a pipe)."""
        self.file = open(path, "rb") if isinstance(path, str) else path
        self.buffer = b""
        self.at = 0
        self.next_line = 1

    def close(self) -> None:
        self.file.close()

    def fill(self) -> bool:
        block = self.file.read(BLOCK)
        self.buffer = self.buffer[self.at:] + block
        self.at = 0
        return bool(block)

    def peek(self) -> bytes:
        """The first byte of the next line, or b'' at the end of the file."""
        if self.at >= len(self.buffer) and not self.fill():
            return b""
        return self.buffer[self.at:self.at + 1]

    def pieces(self, count: int) -> Iterator[bytes]:
        """The bytes of the next `count` lines, in pieces; the cursor moves past them."""
        self.next_line += count
        while count > 0:
            if self.at >= len(self.buffer) and not self.fill():
                return
            ends = self.buffer.count(b"\n", self.at)
            if ends < count:
                piece = self.buffer[self.at:]
                self.at = len(self.buffer)
                count -= ends
                yield piece
                continue
            end = self.at
            for _ in range(count):
                end = self.buffer.index(b"\n", end) + 1
            piece = self.buffer[self.at:end]
            self.at = end
            count = 0
            yield piece

    def skip(self, count: int) -> None:
        for _ in self.pieces(count):
            pass

    def line(self) -> bytes:
        """The next line, without its LF."""
        return b"".join(self.pieces(1)).rstrip(b"\n")
