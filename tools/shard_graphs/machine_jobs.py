"""-j for runs on other machines: each machine runs at once at most what it has processors for
(asked of it once, over ssh through GNU parallel, as the jobs will reach it) and at most the
chunks; a login's own count ("8/host") stands for its processors. GNU parallel is then given
each machine with its number of jobs as the login's count, which its default -j (100%) runs."""
import os
import signal
import subprocess
from dataclasses import dataclass

from . import logins
from .lifeline import tied_to
from .messages import printable, say
from .parallel_engine import job_environment
from .stopping import Stopper
from .work_folder import WorkFolder

# What a machine says of its processors: nproc (those this process may run on) where it is, else
# the POSIX count of those online.
ASK = "nproc 2>/dev/null || getconf _NPROCESSORS_ONLN"


@dataclass
class Machine:
    group: str  # its host group, "@g/" or ""
    login: str  # without a count
    jobs: int  # at once, before the cap at the chunks

    def sshlogin(self, chunks: int) -> str:
        return "%s%d/%s" % (self.group, max(min(self.jobs, chunks), 1), self.login)


def processors(login: str, folder: WorkFolder, stopper: Stopper) -> int | None:
    """What the machine says of its processors; None where it cannot be asked."""
    if logins.local(login):
        return logins.processors()
    command = ["parallel", "--plain", "--nonall", "--sshlogin", login, ASK]
    try:
        with stopper.wait():
            told = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, cwd=folder.path,
                                  env=job_environment(folder, {}),
                                  preexec_fn=tied_to(os.getpid(), signal.SIGKILL))
    except OSError:
        return None
    words = told.stdout.split()
    if told.returncode != 0 or len(words) != 1 or not words[0].isdigit() or int(words[0]) < 1:
        return None
    return int(words[0])


def machines(sshlogins: list[str], jobs: int, folder: WorkFolder,
             stopper: Stopper) -> list[Machine]:
    """Every machine of the -S values with the jobs it runs at once under -j `jobs`, said once
    for each machine where -j is more than its processors."""
    found = []
    for value in sshlogins:
        for group, count, login in logins.counted(value):
            most = count if count is not None else processors(login, folder, stopper)
            if most is not None and jobs > most:
                where = "here" if logins.local(login) else "of " + printable(login)
                say("-j %d is more than the %d processors %s: %d jobs at a time%s"
                    % (jobs, most, where, most, "" if logins.local(login) else " there"))
                found.append(Machine(group, login, most))
            else:
                found.append(Machine(group, login, jobs))
    return found
