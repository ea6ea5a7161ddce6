"""A temporary work folder goes with its run however the tool ends, a `kill -9` included: a
process forked when the folder is made waits for the folder's lock, which is free only once the
tool, GNU parallel and every job that holds it have ended, and then removes the folder (and so
parallel's temporary files, which it keeps there) if it is still the folder it was made for. A
run that ends as it should has removed it already; the process then ends at once."""
import fcntl
import os
import shutil
import signal

from .folder_lock import LOCK


def watch(path: str) -> None:
    """Starts the process that removes the folder at `path` once its lock is free."""
    made = os.stat(path)
    try:
        pid = os.fork()
    except OSError:
        return  # the run goes on; only a killed tool would leave the folder
    if pid:
        return
    try:
        os.setsid()  # a stop meant for the tool's process group is not its
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, signal.SIG_DFL)
        null = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(null, fd)
        os.closerange(3, os.sysconf("SC_OPEN_MAX"))  # the tool's lock among them
        lock = os.open(os.path.join(path, LOCK), os.O_RDONLY)
        fcntl.flock(lock, fcntl.LOCK_EX)
        now = os.stat(path)
        if (now.st_dev, now.st_ino) == (made.st_dev, made.st_ino):
            shutil.rmtree(path, ignore_errors=True)
    except BaseException:
        pass
    finally:
        os._exit(0)
