"""evaluate(): the same sequence as one run of the program, whether in this process
or on four workers; a bad graph or a failed test stops it at its own turn; and
however it ends, no worker outlives it."""

import os
import signal
import subprocess
import sys
import textwrap

import pytest
from conftest import geng, run_program

import small_graph_suite as sgs

# Every graph on 2 to 6 vertices within 14 edges: many fail a test.
FAMILY = [g for n in range(2, 7) for g in geng(str(n), "0:14")]
WEIGHTS = (2, 3, 5, 7)


def children() -> set:  # type: ignore[type-arg]
    """The processes this one has started and not yet reaped."""
    found = set()
    for task in os.listdir("/proc/self/task"):
        with open(f"/proc/self/task/{task}/children") as listed:
            found.update(int(pid) for pid in listed.read().split())
    return found


def as_lines(results: list) -> list:  # type: ignore[type-arg]
    return [r.line if isinstance(r, (sgs.PelluxResult, sgs.MorvaneResult)) else "-\n"
            for r in results]


@pytest.mark.parametrize("processes", [1, 4])
def test_the_sequence_of_one_run(processes):  # type: ignore[no-untyped-def]
    cli = run_program("pellux", WEIGHTS, FAMILY, "--keep-going", "--explain")
    before = children()
    results = list(sgs.evaluate(iter(FAMILY), WEIGHTS, "pellux", processes=processes,
                                keep_going=True))
    assert as_lines(results) == cli.stdout.splitlines(keepends=True)
    failures = [f"pellux: graph {r.graph}: {r.reason}\n" for r in results
                if isinstance(r, sgs.FailedTest)]
    assert "".join(failures) == cli.stderr
    first = next(i for i, r in enumerate(results) if isinstance(r, sgs.PelluxResult))
    assert results[first] == sgs.pellux(FAMILY[first], WEIGHTS)
    assert results[first].edges == sgs.pellux(FAMILY[first], WEIGHTS).edges
    assert children() == before


@pytest.mark.parametrize("processes", [1, 4])
def test_morvane_on_workers(processes):  # type: ignore[no-untyped-def]
    family = [g for n in (4, 6, 8, 10) for g in geng("-C", "-d3", "-D3", str(n))]
    cli = run_program("morvane", WEIGHTS, family)
    results = sgs.evaluate(family, WEIGHTS, "morvane", processes=processes)
    assert "".join(r.line for r in results) == cli.stdout


@pytest.mark.parametrize("processes", [1, 4])
def test_a_failed_test_stops_the_stream_at_its_turn(processes):  # type: ignore
    cli = run_program("pellux", WEIGHTS, FAMILY, "--explain")
    assert cli.returncode == 2
    written = cli.stdout.splitlines(keepends=True)
    seen = []
    with pytest.raises(sgs.FailedTest) as raised:
        for result in sgs.evaluate(FAMILY, WEIGHTS, processes=processes):
            seen.append(result.line)
    assert seen == written
    assert f"pellux: graph {raised.value.graph}: {raised.value.reason}\n" == cli.stderr
    assert str(raised.value) == f"graph {len(written) + 1}: {raised.value.reason}"


@pytest.mark.parametrize("bad,message", [((11, []), "header 11 0: more than 10 vertices"),
                                         ("K~~~~~~~~~~~", "graph6 line .*12 vertices")])
@pytest.mark.parametrize("processes", [1, 4])
def test_bad_input_stops_the_stream_at_its_turn(processes, bad, message):  # type: ignore
    good = geng("-C", "6", "0:14")
    graphs = good + [bad] + good
    seen = list()
    with pytest.raises(ValueError, match=rf"^graph {len(good) + 1}: {message}"):
        for result in sgs.evaluate(graphs, WEIGHTS, processes=processes):
            seen.append(result)
    assert len(seen) == len(good)


def test_arguments_refused():  # type: ignore[no-untyped-def]
    with pytest.raises(ValueError, match="program"):
        sgs.evaluate([], WEIGHTS, program="sorvin")
    with pytest.raises(ValueError, match="processes"):
        sgs.evaluate([], WEIGHTS, processes=0)
    with pytest.raises(OverflowError):
        sgs.evaluate([], (1, 1, 1, 2**64))


def test_a_stream_left_early_leaves_no_worker():  # type: ignore[no-untyped-def]
    before = children()
    stream = sgs.evaluate(iter(FAMILY * 20), WEIGHTS, processes=4, keep_going=True)
    next(stream)
    assert len(children() - before) == 4
    stream.close()
    assert children() == before


def test_keyboard_interrupt_leaves_no_worker(tmp_path):  # type: ignore[no-untyped-def]
    # A script that streams an endless family on four workers, says which they are once the
    # first result is in, and is then interrupted as Ctrl-C in a notebook would: SIGINT to it
    # alone, not to its workers.
    script = textwrap.dedent("""
        import itertools, os, sys
        import small_graph_suite as sgs
        graphs = itertools.cycle([(6, [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 0),
                                       (0, 3), (1, 4), (2, 5)])])
        try:
            for i, result in enumerate(sgs.evaluate(graphs, (1, 1, 1, 1), processes=4)):
                if i == 0:
                    workers = set()
                    for task in os.listdir("/proc/self/task"):
                        with open(f"/proc/self/task/{task}/children") as listed:
                            workers.update(listed.read().split())
                    print(" ".join(sorted(workers)), flush=True)
        except KeyboardInterrupt:
            # As the interrupt leaves evaluate, its workers are already reaped.
            left = [pid for pid in workers if os.path.exists(f"/proc/{pid}")]
            print("interrupted, workers left:", left, flush=True)
            sys.exit(130)
    """)
    run = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True,
                           start_new_session=True)
    try:
        assert run.stdout is not None
        workers = [int(pid) for pid in run.stdout.readline().split()]
        assert len(workers) == 4
        os.kill(run.pid, signal.SIGINT)
        assert run.wait(timeout=60) == 130
        assert run.stdout.read() == "interrupted, workers left: []\n"
        # None is left after the script either, not even as a zombie handed to init.
        for pid in workers:
            assert not os.path.exists(f"/proc/{pid}"), pid
    finally:
        if run.poll() is None:
            os.killpg(run.pid, signal.SIGKILL)
            run.wait()
