"""The chunk pipeline, the same under every engine: a POSIX sh command that sends the chunk to
`PROGRAM --graph6`, which reads its lines itself, or where the family needs nauty-listg's
reading (family.py) through `nauty-listg -e -q` and PROGRAM; a generated part is first made with
`nauty-geng ARGS r/N`. Either way the weights line comes first, as PROGRAM reads it without
--graph6 (the same messages and summary for weights it refuses): a file's chunks hold it
(family.py), and the stage before PROGRAM writes it for a part. No word from the command
line is in its text: PROGRAM, the weights and ARGS come from the environment (`variables`), so
neither a shell nor parallel's replacement strings ever read them; the part number is the
engine's (parallel's {} or the task's number).

The stages write their statuses on descriptor 3, which a command substitution collects (each
first stage runs in a subshell of its own, so that its status is written even when its printf
is killed by SIGPIPE); PROGRAM's output goes to the job's standard output through 4. The exit
value packs them as stages.py sets out, nauty-listg's code 0 where it has no stage.
"""
from . import stages

PROGRAM = "SHARD_PROGRAM"
WEIGHTS = "SHARD_WEIGHTS"
GENG = "SHARD_GENG"  # ARGS, one space between words (none holds white space)
LOST = -2  # the exit value recorded for a job whose output file is missing


def variables(program: str, weights: str, geng: list[str] | None = None) -> dict[str, str]:
    """The environment the chunk pipeline reads the user's words from."""
    found = {PROGRAM: program, WEIGHTS: weights}
    if geng is not None:
        found[GENG] = " ".join(geng)
    return found


def script(program_options: list[str], geng: bool = False, part: str | None = None,
           direct: bool = True) -> str:
    """`geng` says whether the chunk is a generated part, `part` the shell text of "r/N",
    `direct` whether PROGRAM reads the graph6 lines itself (else nauty-listg does)."""
    words = ['"$%s"' % PROGRAM] + (["--graph6"] if direct else []) + program_options
    evaluate = "{ %s 3>&- 4>&-; echo p$? >&3; } >&4" % " ".join(words)
    weights = "printf '%%s\\n' \"$%s\" && " % WEIGHTS
    listg = "(%sexec nauty-listg -e -q 3>&- 4>&-)" % weights
    stages_in = [] if direct else ["{ %s; echo l$? >&3; }" % listg]
    check = ""
    if geng:
        # ARGS split at the spaces that join them, with no pattern expanded.
        make = "(set -f; IFS=' '; %sexec nauty-geng $%s %s 3>&- 4>&-)" % (
            weights if direct else "", GENG, part)
        stages_in.insert(0, "{ %s; echo g$? >&3; }" % make)
        check = "g=${s#*g}; g=${g%%[!0-9]*}; " + stages.geng_check()
    pipeline = " | ".join(stages_in + [evaluate])
    listg_code = "l=0; " if direct else "l=${s#*l}; l=${l%%[!0-9]*}; "
    # A chunk's lines that a stage left unread (a program that stopped at a bad line or a failed
    # test) are read to their end, so that what feeds the job is never cut off by SIGPIPE and
    # its end never stands in for the job's own exit value.
    drain = "" if geng else "cat > /dev/null 3>&- 4>&-; "
    return ("exec 4>&1; s=$({ %s; } 3>&1); " % pipeline + drain + check + listg_code +
            "p=${s#*p}; p=${p%%[!0-9]*}; " + stages.encoder())


def named_line(what: str, line: int) -> str:
    """What failed, with the line that was refused as not graph6: in nauty-listg's part where
    nauty-listg refused it, else after PROGRAM's status (PROGRAM read the line itself)."""
    named = "(line %d, graph %d, is not graph6)" % (line, line)
    if what.startswith(stages.listg_text(1)):
        return what.replace("(a line that is not graph6)", named, 1)
    return "%s %s" % (what, named)


def describe(exit_value: int, signal: int, host: str, name: str) -> tuple[int, str]:
    """(status, what failed) for a job's exit value and signal as the engine reports them; what
    is "" for a clean chunk. `name` is PROGRAM's, as messages show it."""
    if signal:
        return 3, "the job was killed by signal %d" % signal
    if exit_value == -1:
        return 3, "the job was stopped by parallel"
    if exit_value == LOST:
        return 3, "the job left no output (its result file is missing)"
    if exit_value == 255:
        return 3, "ssh to '%s' failed (status 255)" % host
    found = stages.decode(exit_value)
    if found is None:
        return 3, "the job ended with status %d before its stages reported" % exit_value
    if found.geng == "arguments":
        return 3, "nauty-geng ended with status 1 (its arguments)"
    if found.geng is not None:
        return 3, "nauty-geng failed (not found, or killed)"
    assert found.program is not None and found.listg is not None  # no nauty-geng code
    status = stages.program_status(found.program)
    what = "%s %s" % (name, stages.program_text(found.program)) if found.program else ""
    if found.listg == 1:
        what = stages.listg_text(1) + (", " + what if what else "")
        status = status or 1
    elif found.listg == 2 and found.program == 0:
        return 3, stages.listg_text(2)
    elif found.listg == 3:
        what = stages.listg_text(3) + (", " + what if what else "")
        status = 3
    return status, what


def listg_stage(exit_value: int, signal: int) -> int | None:
    """nauty-listg's code in a job's exit value (0 to 3, as packed), or None where there is none."""
    found = None if signal else stages.decode(exit_value)
    return None if found is None else found.listg
