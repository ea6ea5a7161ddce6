"""A work folder is held by one run at a time: flock(2) on its file `lock`, taken without
waiting. The lock belongs to the open file, so it ends with the last process that holds the file
open (the tool, and GNU parallel and its jobs, which inherit it), however they end: no stale
lock outlives a killed run, and no second run starts while a job of the first still writes.
The file names the holder (its process id and host) for the run it refuses. Across machines
the lock holds where the file system carries flock(2) between clients (README: the guarantees
of a sharded run)."""
import fcntl
import os
import socket

from .messages import cannot_write_folder, fail, printable, system_reason

LOCK = "lock"


def holder(fd: int) -> str:
    """The holder as the lock file names it."""
    words: list[str] = []
    try:
        words = os.pread(fd, 4096, 0).decode("utf-8", "replace").split()
    except OSError:
        pass
    if len(words) < 2 or not words[0].isdigit():
        return "a run that has not named itself yet"
    return "process %s on %s, or the jobs it started" % (words[0], printable(" ".join(words[1:])))


def take(path: str) -> int:
    """Locks the folder at `path` for this run and returns the lock's descriptor (closed on exec,
    passed on to parallel by name); refuses the run, naming the holder, when it is taken."""
    shown = printable(path)
    name = os.path.join(path, LOCK)
    try:
        fd = os.open(name, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o644)
    except OSError as error:
        cannot_write_folder(path, error)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        named = holder(fd)
        os.close(fd)
        fail("the work folder %s is in use by another run (%s); a folder holds one run at a "
             "time" % (shown, named))
    except OSError as error:
        os.close(fd)
        fail("cannot lock the work folder %s: %s" % (shown, system_reason(error)))
    try:
        os.ftruncate(fd, 0)
        os.pwrite(fd, ("%d %s\n" % (os.getpid(), socket.gethostname())).encode(), 0)
    except OSError as error:
        os.close(fd)
        cannot_write_folder(path, error)
    return fd
