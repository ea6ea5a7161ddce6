"""--progress: at most once a second and once at the end, one line on standard error: the chunks
done of all, the graphs done, graphs per second and the time so far in this run, an estimate of
the time left, and for Slurm the tasks pending and running. On a terminal it is one line
rewritten in place, unless standard output is on the terminal too."""
import math
import os
import time

from .messages import NAME, stderr


class Progress:
    def __init__(self, chunks: int, graphs: int | None, started: float) -> None:
        self.chunks = chunks
        self.graphs = graphs  # the family's graphs, or None while unknown (generated parts)
        self.started = started
        self.last: float | None = None
        self.in_place = os.isatty(2) and not os.isatty(1)

    def report(self, chunks_done: int, graphs_done: int, graphs_this_run: int,
               chunks_this_run: int, tasks: tuple[int, int] | None = None,
               last: bool = False) -> None:
        now = time.monotonic()
        if not last and self.last is not None and now - self.last < 1:
            return
        self.last = now
        seconds = now - self.started
        rate = graphs_this_run / seconds if seconds > 0 else 0.0
        text = "%s: %d of %d chunks, %d graphs, %d graphs/s, %.3f s" % (
            NAME, chunks_done, self.chunks, graphs_done, math.floor(rate), seconds)
        left = self.left(seconds, chunks_done, graphs_done, graphs_this_run, chunks_this_run)
        if left is not None and not last:
            text += ", about %d s left" % math.ceil(left)
        if tasks is not None:
            text += ", %d tasks pending, %d running" % tasks
        stderr.progress(text, self.in_place, last)

    def left(self, seconds: float, chunks_done: int, graphs_done: int, graphs_this_run: int,
             chunks_this_run: int) -> float | None:
        if self.graphs is not None and graphs_this_run > 0:
            return seconds * (self.graphs - graphs_done) / graphs_this_run
        if self.graphs is None and chunks_this_run > 0:
            return seconds * (self.chunks - chunks_done) / chunks_this_run
        return None
