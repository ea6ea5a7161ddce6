"""The tool from its command line to its exit status: options, the family and its chunks, the work
folder, the engine that runs the chunks, the ordered output, and the report."""
import os
import signal
import time

from .messages import NAME, Failure, printable, say, stderr, system_reason
from .options import (BUG_ADDRESS, BUG_LINE, USAGE, VERSION, VERSION_TEXT, Options, parse,
                      weights_refused)
from .run import Run
from .stopping import OutputGone, Stopped, Stopper, end_by


def guard_descriptors() -> bool:
    """Standard input and error, when closed, get /dev/null, so that no file the tool opens
    takes their place; returns whether standard output was closed (which it then gets too)."""
    closed: list[int] = []
    for fd in (0, 1, 2):
        try:
            os.fstat(fd)
        except OSError:
            closed.append(fd)
    for fd in closed:
        opened = os.open(os.devnull, os.O_RDWR)
        if opened != fd:
            os.dup2(opened, fd)
            os.close(opened)
    return 1 in closed


def write_text(text: str, stdout_closed: bool) -> int:
    if stdout_closed:
        return 3
    data = text.encode()
    try:
        while data:
            data = data[os.write(1, data):]
    except OSError:
        return 3
    return 0


def refuse_weights(options: Options, reason: str, started: float) -> int:
    """Weights the programs refuse end the run before any chunk, once, as one run over the
    family ends: status 1, and with --summary its line, stopped at the weights."""
    say(reason + "; nothing was run")
    if options.summary:
        stderr.line("%s: 0 graphs, 0 failed, %.3f s, stopped at the weights: bad input"
                    % (printable(os.path.basename(options.program)),
                       time.monotonic() - started))
    return 1


def main(arguments: list[str]) -> int:
    stdout_closed = guard_descriptors()
    stopper = Stopper()
    started = time.monotonic()
    try:
        options = parse(arguments)
        if options.help:
            bugs = BUG_LINE.format(bug_address=BUG_ADDRESS) if BUG_ADDRESS else ""
            return write_text(USAGE.format(name=NAME) + bugs, stdout_closed)
        if options.version:
            return write_text(VERSION_TEXT.format(name=NAME, version=VERSION), stdout_closed)
        if options.weights:
            refused = weights_refused(options.weight_values())
            if refused is not None:
                return refuse_weights(options, refused, started)
        return Run(options, stopper, started, stdout_closed).go()
    except OSError as error:  # before a run began: the tool's own failure too
        say("%s: %s" % (printable(str(error.filename or "")), system_reason(error)))
        return 3
    except Failure as failure:
        say(failure.message)
        if failure.usage:
            stderr.line("Try '%s --help' for more information." % NAME)
        return failure.status
    except Stopped as stop:
        end_by(stop.number)
    except OutputGone:
        end_by(signal.SIGPIPE)
