"""Machines in GNU parallel's --sshlogin form ([@group/][N/]login[,...]): which are this machine
alone, their job slots as parallel counts them, and their counts capped at the chunks."""
import os

LOCAL = ":"


def parts(login: str) -> list[str]:
    """The logins of one --sshlogin value, each without its host group."""
    found = []
    for part in login.split(","):
        if part.startswith("@") and "/" in part:
            part = part.split("/", 1)[1]
        found.append(part)
    return found


def local(login: str) -> bool:
    """Whether a login is this machine alone (':' or 'N/:')."""
    words = login.split("/")
    return words[-1] == LOCAL and (len(words) == 1 or (len(words) == 2 and words[0].isdigit()))


def processors() -> int:
    """The processors this process may run on."""
    return len(os.sched_getaffinity(0)) or 1


def slots(logins: list[str], jobs: int) -> int:
    """Job slots: -j for every machine, else a login's own count ("8/host"), else this machine's
    processors (the guess for a remote machine too)."""
    total = 0
    for login in logins or [LOCAL]:
        for part in parts(login):
            count, slash, _ = part.partition("/")
            if jobs:
                total += jobs
            elif slash and count.isdigit():
                total += int(count)
            else:
                total += os.cpu_count() or 1
    return max(total, 1)


def capped(login: str, most: int) -> str:
    """The login with each of its job counts at most `most`."""
    return ",".join(group + (rest if count is None else "%d/%s" % (min(count, most), rest))
                    for group, count, rest in counted(login))


def counted(login: str) -> list[tuple[str, int | None, str]]:
    """Each login of one --sshlogin value as its host group ("@g/" or ""), its own job count
    (None without one) and the login itself."""
    found: list[tuple[str, int | None, str]] = []
    for part in login.split(","):
        group = ""
        if part.startswith("@") and "/" in part:
            group, part = part.split("/", 1)
            group += "/"
        count, slash, rest = part.partition("/")
        if slash and count.isdigit():
            found.append((group, int(count), rest))
        else:
            found.append((group, None, part))
    return found
