"""The chunk pipeline, the same under every engine: a POSIX sh command that sends the chunk through
`nauty-listg -e -q` (behind the weights line) and PROGRAM, or for a generated part first makes it
with `nauty-geng ARGS r/N`. No word from the command line is in its text: PROGRAM, the weights
and ARGS come from the environment (`variables`), so neither a shell nor parallel's replacement
strings ever read them; the part number is the engine's (parallel's {} or the task's number).

The stages write their statuses on descriptor 3, which a command substitution collects (each
first stage runs in a subshell of its own, so that its status is written even when its printf
is killed by SIGPIPE); PROGRAM's output goes to the job's standard output through 4. The exit
value packs them as 10 + 60 * listg + program, where listg is 0 (status 0), 1 (status 1), 2
(killed by SIGPIPE, as when PROGRAM stopped reading) or 3 (anything else), and program is its
status 0 to 3, 4 (cannot be executed), 5 (not found), 6 (another status), 7 + N (killed by signal
N <= 31) or 39 (a higher signal); 0 when both ended with 0. A part whose nauty-geng failed ends
with 231 (status 1: its arguments) or 233 (anything else but SIGPIPE). The values stay within 10
to 233 and miss 1, 2, 126, 127 (the shell's own errors, which no stage reports) and 255 (ssh's).
"""


PROGRAM = "SHARD_PROGRAM"
WEIGHTS = "SHARD_WEIGHTS"
GENG = "SHARD_GENG"  # ARGS, one space between words (none holds white space)
LOST = -2  # the exit value recorded for a job whose output file is missing


def variables(program, weights, geng=None):
    """The environment the chunk pipeline reads the user's words from."""
    found = {PROGRAM: program, WEIGHTS: weights}
    if geng is not None:
        found[GENG] = " ".join(geng)
    return found


def script(program_options, geng=False, part=None):
    """`geng` says whether the chunk is a generated part, `part` the shell text of "r/N"."""
    program_line = " ".join(['"$%s"' % PROGRAM] + program_options)
    listg = "(printf '%%s\\n' \"$%s\" && exec nauty-listg -e -q 3>&- 4>&-)" % WEIGHTS
    evaluate = "{ %s 3>&- 4>&-; echo p$? >&3; } >&4" % program_line
    if not geng:
        stages = "{ %s; echo l$? >&3; } | %s" % (listg, evaluate)
        check = ""
    else:
        # ARGS split at the spaces that join them, with no pattern expanded.
        make = "(set -f; IFS=' '; exec nauty-geng $%s %s 3>&- 4>&-)" % (GENG, part)
        stages = "{ %s; echo g$? >&3; } | { %s; echo l$? >&3; } | %s" % (make, listg, evaluate)
        check = ("g=${s#*g}; g=${g%%[!0-9]*}; "
                 "case $g in 0|141) ;; 1) exit 231;; *) exit 233;; esac; ")
    return ("exec 4>&1; s=$({ %s; } 3>&1); " % stages + check +
            "l=${s#*l}; l=${l%%[!0-9]*}; p=${s#*p}; p=${p%%[!0-9]*}; "
            "case $l in 0) l=0;; 1) l=1;; 141) l=2;; *) l=3;; esac; "
            "case $p in 0|1|2|3) ;; 126) p=4;; 127) p=5;; 129|1[3-5][0-9]) p=$((p - 121));; "
            "1[6-9][0-9]|2[0-9][0-9]) p=39;; *) p=6;; esac; "
            "[ $l$p = 00 ] && exit 0; exit $((10 + 60 * l + p))")


def program_stage(name, code):
    """(status, what) for PROGRAM's packed code."""
    if code == 0:
        return 0, ""
    if code in (1, 2):
        return code, "%s ended with status %d" % (name, code)
    texts = {3: "ended with status 3", 4: "could not be executed", 5: "was not found",
             6: "ended with an unknown status", 39: "was killed by a signal above 31"}
    what = texts.get(code) or "was killed by signal %d" % (code - 7)
    return 3, "%s %s" % (name, what)


def describe(exit_value, signal, host, name):
    """(status, what failed) for a job's exit value and signal as the engine reports them; what
    is "" for a clean chunk. `name` is PROGRAM's, as messages show it."""
    if signal:
        return 3, "the job was killed by signal %d" % signal
    if exit_value == 0:
        return 0, ""
    if exit_value == -1:
        return 3, "the job was stopped by parallel"
    if exit_value == LOST:
        return 3, "the job left no output (its result file is missing)"
    if exit_value == 255:
        return 3, "ssh to '%s' failed (status 255)" % host
    if exit_value == 231:
        return 3, "nauty-geng ended with status 1 (its arguments)"
    if exit_value == 233:
        return 3, "nauty-geng failed (not found, or killed)"
    if exit_value < 10 or exit_value > 229 or (exit_value - 10) % 60 >= 40:
        return 3, "the job ended with status %d before its stages reported" % exit_value
    listg, program = divmod(exit_value - 10, 60)
    status, what = program_stage(name, program)
    if listg == 1:
        what = "nauty-listg ended with status 1 (a line that is not graph6)" + (
            ", " + what if what else "")
        status = status or 1
    elif listg == 2:
        if program == 0:
            return 3, "nauty-listg was killed by SIGPIPE"
    elif listg == 3:
        what = "nauty-listg failed (not found, or killed)" + (", " + what if what else "")
        status = 3
    return status, what


def listg_stage(exit_value, signal):
    """nauty-listg's code in a job's exit value (0 to 3, as packed), or None where there is none."""
    if signal or not 10 <= exit_value <= 229 or (exit_value - 10) % 60 >= 40:
        return None
    return (exit_value - 10) // 60
