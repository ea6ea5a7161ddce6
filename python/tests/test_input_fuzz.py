"""The conversion of Python input, fuzzed: for any vertex count, edge list and
weights the module either raises exactly the error a model of the rules predicts
or answers as the program does on the same input as text (its line, or status 2
and the same reason). Never a crash, never a quiet wrap."""

from typing import Any, List, Tuple

from conftest import run_program
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import small_graph_suite as sgs

INT64 = (-2**63, 2**63 - 1)


def rarely(draw: Any, usual: Any, rare: Any, odds: int) -> Any:
    """A value of `usual`, and one time in `odds` of `rare`."""
    return draw(rare if draw(st.integers(0, odds - 1)) == odds // 2 else usual)


@st.composite
def inputs(draw: Any) -> Tuple[str, int, List[Tuple[int, ...]], List[int]]:
    program = draw(st.sampled_from(["pellux", "morvane"]))
    n = rarely(draw, st.integers(2, 14), st.one_of(st.integers(-3, 16), st.integers(-2**65, 2**65)),
               8)
    # Mostly an edge count the program takes, and vertices in range, so that most cases
    # reach the kernels; now and then anything.
    fitting = n + n // 2 if program == "morvane" and 4 <= n <= 12 else None
    m = draw(st.integers(0, 16)) if fitting is None or draw(st.integers(0, 9)) == 5 \
        else fitting
    in_range = st.integers(0, max(0, min(n, 16) - 1))
    edges = []
    for _ in range(m):
        shape = rarely(draw, st.just(2), st.sampled_from([0, 1, 3]), 60)
        edges.append(tuple(rarely(draw, in_range, st.integers(-2**65, 2**65), 60)
                           for _ in range(shape)))
    count = rarely(draw, st.just(4), st.sampled_from([3, 5]), 20)
    weights = [rarely(draw, st.one_of(st.integers(-9, 9), st.integers(*INT64)),
                      st.integers(-2**65, 2**65), 40) for _ in range(count)]
    return program, n, edges, weights


def predicted(program: str, n: int, edges: List[Tuple[int, ...]],
              weights: List[int]) -> Any:
    """The error the rules call for, or None when the kernels are reached."""
    if len(weights) != 4:
        return ValueError
    if any(not INT64[0] <= w <= INT64[1] for w in weights):
        return OverflowError
    m = len(edges)
    if program == "pellux" and not (2 <= n <= 10 and m <= 14):
        return ValueError
    if program == "morvane" and not (4 <= n <= 14 and m == n + n // 2):
        return ValueError
    if any(len(e) != 2 or not all(0 <= v < n for v in e) for e in edges):
        return ValueError
    return None


# The same examples in every run (derandomize: a seed fixed by the test), and no example
# database written into the source tree.
@settings(max_examples=300, deadline=None, suppress_health_check=[HealthCheck.too_slow],
          derandomize=True, database=None)
@given(inputs())
def test_conversion_follows_the_rules(case):  # type: ignore[no-untyped-def]
    program, n, edges, weights = case
    expected = predicted(program, n, edges, weights)
    try:
        result = getattr(sgs, program)((n, edges), weights)
        outcome: Any = None
    except (ValueError, OverflowError, sgs.FailedTest) as error:
        outcome = type(error)
        raised = error
    if expected is not None:
        assert outcome is expected, (outcome, raised if outcome else None)
    else:
        assert outcome in (None, sgs.FailedTest)
    if len(weights) != 4 or any(len(e) != 2 for e in edges):
        return
    cli = run_program(program, weights, [(n, edges)], "--explain")  # type: ignore[list-item]
    if outcome is None:
        assert (cli.returncode, cli.stdout) == (0, result.line)
    elif outcome is sgs.FailedTest:
        assert cli.returncode == 2 and cli.stdout == ""
        assert cli.stderr == f"{program}: graph 1: {raised.reason}\n"  # type: ignore
    else:
        assert cli.returncode == 1 and cli.stdout == ""
