"""The packed status of a chunk's stages, encoded and decoded from one table. A job's exit value
is 10 + 60 * listg + program: listg is nauty-listg's code (0 to 3) and program PROGRAM's (0 to
39), each a row below with the shell `case` patterns of the status the shell reports ($?) that
give it; 0 when both ended with 0. A part whose nauty-geng failed ends with 231 (status 1: its
arguments) or 233 (anything but 0 or SIGPIPE). The values stay within 10 to 233 and miss 1, 2,
126, 127 (the shell's own errors, which no stage reports) and 255 (ssh's).

The shell reports a stage killed by signal N as 128 + N, the same as a status of 128 + N: the
two are one code here, as they are to every shell."""
from dataclasses import dataclass
from typing import Optional

BASE = 10
LISTG_STEP = 60
GENG_ARGUMENTS = 231  # nauty-geng ended with status 1
GENG_FAILED = 233  # nauty-geng ended otherwise, but for 0 and SIGPIPE (141)
SIGNAL_FIRST = 7  # program code 7 + N: killed by signal N <= 31
ABOVE_31 = 39


@dataclass(frozen=True)
class Row:
    code: int
    patterns: str  # the shell case patterns of $? that give the code
    text: str  # what the code means, for a message


# nauty-listg: whether its lines were all read, refused, cut short by PROGRAM, or lost.
LISTG = (
    Row(0, "0", ""),
    Row(1, "1", "nauty-listg ended with status 1 (a line that is not graph6)"),
    Row(2, "141", "nauty-listg was killed by SIGPIPE"),
    Row(3, "*", "nauty-listg failed (not found, or killed)"),
)

# PROGRAM; codes 7 + N (N = 1 to 31) come from one row, 128 + N.
PROGRAM = (
    Row(0, "0", ""),
    Row(1, "1", "ended with status 1"),
    Row(2, "2", "ended with status 2"),
    Row(3, "3", "ended with status 3"),
    Row(4, "126", "could not be executed"),
    Row(5, "127", "was not found"),
    Row(SIGNAL_FIRST, "129|1[3-5][0-9]", "was killed by signal %d"),
    Row(ABOVE_31, "1[6-9][0-9]|2[0-9][0-9]", "was killed by a signal above 31"),
    Row(6, "*", "ended with an unknown status"),
)


def shell_case(variable: str, rows: tuple[Row, ...]) -> str:
    """The shell text that sets `variable` from the status it holds to its code."""
    arms = []
    for row in rows:
        if row.code == SIGNAL_FIRST:
            value = "$((%s - %d))" % (variable, 128 - SIGNAL_FIRST)
        else:
            value = str(row.code)
        arms.append("%s) %s=%s;;" % (row.patterns, variable, value))
    return "case $%s in %s esac; " % (variable, " ".join(arms))


def encoder() -> str:
    """The shell text that ends a job with its packed value, from $l and $p (the stages' $?)."""
    return (shell_case("l", LISTG) + shell_case("p", PROGRAM) +
            "[ $l$p = 00 ] && exit 0; exit $((%d + %d * l + p))" % (BASE, LISTG_STEP))


def geng_check() -> str:
    """The shell text that ends a part whose nauty-geng failed, from $g (its $?)."""
    return "case $g in 0|141) ;; 1) exit %d;; *) exit %d;; esac; " % (GENG_ARGUMENTS,
                                                                      GENG_FAILED)


@dataclass(frozen=True)
class Stages:
    """A job's exit value decoded; geng is "arguments" or "failed" when nauty-geng failed,
    in which case the other two are None."""
    listg: Optional[int]
    program: Optional[int]
    geng: Optional[str] = None


def decode(exit_value: int) -> Optional[Stages]:
    """The stages of a job's exit value, or None where it is not a packed value."""
    if exit_value == 0:
        return Stages(0, 0)
    if exit_value == GENG_ARGUMENTS:
        return Stages(None, None, "arguments")
    if exit_value == GENG_FAILED:
        return Stages(None, None, "failed")
    if not BASE <= exit_value < BASE + LISTG_STEP * len(LISTG):
        return None
    listg, program = divmod(exit_value - BASE, LISTG_STEP)
    if program > ABOVE_31:
        return None
    return Stages(listg, program)


def listg_text(code: int) -> str:
    return next(row.text for row in LISTG if row.code == code)


def program_text(code: int) -> str:
    """What PROGRAM's code means, after its name."""
    if SIGNAL_FIRST <= code < ABOVE_31:
        return "was killed by signal %d" % (code - SIGNAL_FIRST)
    return next(row.text for row in PROGRAM if row.code == code)


def program_status(code: int) -> int:
    """The tool's status for PROGRAM's code alone: its own for 0, 1 and 2, else 3."""
    return code if code in (0, 1, 2) else 3
