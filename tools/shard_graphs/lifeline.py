"""What the tool starts dies with it: a child asks the kernel for a signal when the tool's
thread that started it ends (prctl PR_SET_PDEATHSIG, Linux), so that even a `kill -9` of the
tool ends GNU parallel (and with it its jobs) or sbatch."""
import ctypes
import os
from collections.abc import Callable

PR_SET_PDEATHSIG = 1


def tied_to(parent: int, number: int) -> Callable[[], None]:
    """A preexec_fn for subprocess: signal `number` to the child once `parent` has gone. A
    parent already gone before the request was made is caught by the check that follows it."""
    def tie() -> None:
        try:
            libc = ctypes.CDLL(None, use_errno=True)
            libc.prctl(PR_SET_PDEATHSIG, number, 0, 0, 0)
        except (OSError, AttributeError):
            return
        if os.getppid() != parent:
            os.kill(os.getpid(), number)
    return tie
