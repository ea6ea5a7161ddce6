"""evaluate(): a stream of graphs through pellux or morvane, the results in input
order, on worker processes.

Each worker is this module's interpreter running small_graph_suite._worker, fed
batches of graphs as text on a pipe and answering with one line per graph. The
graphs are read and checked here, in order, so a bad graph stops the stream at
its own turn; the results of the graphs before it are yielded first. At most two
batches are in flight per worker, and a batch's answers fit a pipe's buffer (64
KiB), so neither side can wait on the other for ever. However the stream ends (its
end, an exception, a KeyboardInterrupt, the generator closed), every worker is
killed and reaped before the exception goes on.
"""

import os
import subprocess
import sys
from collections import deque
from typing import Any, Deque, Iterable, Iterator, List, Optional, Sequence, Tuple, Union

from small_graph_suite import _core, _graphs
from small_graph_suite._errors import FailedTest

Result = Union[_core.PelluxResult, _core.MorvaneResult]

# Graphs a batch: a pellux answer is at most about 180 bytes, a failed test's reason about
# 200, so 128 answers stay under 32 KiB; morvane's graphs take long enough one by one that
# small batches keep every worker busy.
_batch_size = {"pellux": 128, "morvane": 8}
_programs = {"pellux": (_core.pellux, _core.pellux_answer),
             "morvane": (_core.morvane, _core.morvane_answer)}


def evaluate(graphs: Iterable[Any], weights: Sequence[int], program: str = "pellux",
             processes: Optional[int] = None,
             keep_going: bool = False) -> Iterator[Union[Result, FailedTest]]:
    """Yields the result of ``program`` ("pellux" or "morvane") for each graph of
    ``graphs``, in order, as one run of the program would. The graphs may be the
    lines of a graph6 or sparse6 file (incremental sparse6 lines included).

    ``processes`` worker processes evaluate them (default: one for every core this
    process may run on; 1 evaluates here, in this process). A graph that fails a
    test raises FailedTest, whose ``graph`` is its 1-based position; with
    ``keep_going`` that FailedTest is yielded in its place and the stream goes on
    (as ``--keep-going`` writes "-"). A graph that is not valid input raises
    ValueError or TypeError naming its position, after the results before it.
    The input is read a few batches ahead of the results yielded.
    """
    if program not in _programs:
        raise ValueError(f"program: \"pellux\" or \"morvane\", not {program!r}")
    checked = _core.checked_weights(weights)
    if processes is None:
        processes = len(os.sched_getaffinity(0))
    if isinstance(processes, bool) or not isinstance(processes, int) or processes < 1:
        raise ValueError(f"processes: a positive integer or None, not {processes!r}")
    if processes == 1:
        return _here(graphs, checked, program, keep_going)
    return _on_workers(graphs, checked, program, processes, keep_going)


def _converted(graph: Any, position: int, program: str, lines: Any) -> Tuple[Any, Any]:
    try:
        return _graphs.plain(graph, None, program, lines)
    except (ValueError, TypeError) as error:
        raise type(error)(f"graph {position}: {error}") from None


def _here(graphs: Iterable[Any], weights: Tuple[int, ...], program: str,
          keep_going: bool) -> Iterator[Union[Result, FailedTest]]:
    run = _programs[program][0]
    lines = _core.NautyLines(program)
    for position, graph in enumerate(graphs, 1):
        plain, names = _converted(graph, position, program, lines)
        try:
            yield run(plain, weights, names)
        except FailedTest as failed:
            error = FailedTest(failed.reason, position)
            if not keep_going:
                raise error from None
            yield error
        except (ValueError, TypeError) as error:
            raise type(error)(f"graph {position}: {error}") from None


class _Worker:
    """One worker process and its two pipes."""

    def __init__(self, program: str, weights: Tuple[int, ...]) -> None:
        if not sys.executable:
            raise RuntimeError("evaluate: no interpreter to start workers with "
                               "(sys.executable is empty); use processes=1")
        package_parent = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        env = dict(os.environ)
        env["PYTHONPATH"] = os.pathsep.join(
            [package_parent] + [p for p in env.get("PYTHONPATH", "").split(os.pathsep) if p])
        self.process = subprocess.Popen(
            [sys.executable, "-m", "small_graph_suite._worker"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        assert self.process.stdin is not None and self.process.stdout is not None
        self.stdin = self.process.stdin
        self.stdout = self.process.stdout
        self.stdin.write(f"{program} {' '.join(map(str, weights))}\n".encode())

    def send(self, batch: bytes) -> None:
        self.stdin.write(b"%d\n" % len(batch) + batch)
        self.stdin.flush()

    def answers(self) -> List[bytes]:
        """The answer lines to the oldest batch not yet answered."""
        size = self.stdout.readline()
        block = self.stdout.read(int(size)) if size.endswith(b"\n") else b""
        if not size.endswith(b"\n") or len(block) != int(size):
            status = self.process.wait()
            raise RuntimeError(f"evaluate: worker {self.process.pid} ended with status "
                               f"{status} before it answered")
        return block.split(b"\n")[:-1]

    def stop(self) -> None:
        self.process.kill()
        self.process.wait()
        for pipe in (self.stdin, self.stdout):
            try:
                pipe.close()
            except OSError:
                pass


Entry = Tuple[int, Any, Any, bytes]  # position, (n, edges), names, its line


def _on_workers(graphs: Iterable[Any], weights: Tuple[int, ...], program: str,
                processes: int, keep_going: bool) -> Iterator[Union[Result, FailedTest]]:
    build = _programs[program][1]
    batch_size = _batch_size[program]
    workers: List[_Worker] = []
    try:
        workers = [_Worker(program, weights) for _ in range(processes)]
        in_flight: Deque[Tuple[_Worker, List[Entry]]] = deque()
        sent = 0

        def collect() -> Iterator[Union[Result, FailedTest]]:
            worker, entries = in_flight.popleft()
            answers = worker.answers()
            if len(answers) != len(entries):
                raise RuntimeError(f"evaluate: worker {worker.process.pid} answered "
                                   f"{len(answers)} graphs of {len(entries)}")
            for (position, plain, names, _), answer in zip(entries, answers):
                if answer.startswith(b"+ "):
                    yield build(answer, weights, plain, names)
                    continue
                failed = FailedTest(answer[2:].decode(), position)
                if not keep_going:
                    raise failed
                yield failed

        def send(entries: List[Entry]) -> None:
            nonlocal sent
            worker = workers[sent % processes]
            worker.send(b"".join(entry[3] for entry in entries))
            in_flight.append((worker, entries))
            sent += 1

        batch: List[Entry] = []
        bad: Optional[Exception] = None
        lines = _core.NautyLines(program)
        for position, graph in enumerate(graphs, 1):
            try:
                plain, names = _converted(graph, position, program, lines)
            except (ValueError, TypeError) as error:
                bad = error
                break
            try:
                text = _core.graph_text(plain, program)
            except (ValueError, TypeError) as error:
                bad = type(error)(f"graph {position}: {error}")
                break
            batch.append((position, plain, names, text))
            if len(batch) == batch_size:
                send(batch)
                batch = []
                while len(in_flight) >= 2 * processes:
                    yield from collect()
        if batch:
            send(batch)
        while in_flight:
            yield from collect()
        if bad is not None:
            raise bad
    finally:
        for worker in workers:
            worker.stop()
