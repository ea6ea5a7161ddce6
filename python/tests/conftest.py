"""What the module's tests share: the programs of this build, nauty's families as
(n, edges), and the exact value of a line worked out from its definition."""

import os
import subprocess
from fractions import Fraction
from typing import List, Sequence, Tuple

import pytest

import small_graph_suite as sgs

Graph = Tuple[int, List[Tuple[int, int]]]

# Weight classes: all ones, mixed signs, all zero (every candidate wins in turn), and weights
# at the ends of the 64-bit range (the scans' wide arithmetic).
WEIGHTS = [(1, 1, 1, 1), (2, 3, 5, 7), (0, 0, 0, 0), (-1, 2, 3, -4), (3, 1, 4, 1),
           (2**63 - 1, -2**63, -2**63, 2**63 - 1)]


def program_path(program: str) -> str:
    return os.path.join(os.environ["SUITE_BIN_DIR"], "bin", program)


def graph_text(graphs: Sequence[Graph]) -> str:
    return "".join(f"{n} {len(edges)} " + " ".join(f"{u} {v}" for u, v in edges) + "\n"
                   for n, edges in graphs)


def run_program(program: str, weights: Sequence[int], graphs: Sequence[Graph],
                *options: str) -> subprocess.CompletedProcess:  # type: ignore[type-arg]
    """The program on the weights and graphs as text; its status, stdout, stderr."""
    text = " ".join(map(str, weights)) + "\n" + graph_text(graphs)
    return subprocess.run([program_path(program), *options], input=text, capture_output=True,
                          text=True, timeout=600)


def geng(*arguments: str) -> List[Graph]:
    """nauty-geng's family, through nauty-listg -e, as (n, edges)."""
    family = subprocess.run(["nauty-geng", "-q", *arguments], capture_output=True, check=True,
                            text=True)
    listed = subprocess.run(["nauty-listg", "-e", "-q"], input=family.stdout,
                            capture_output=True, check=True, text=True).stdout.split()
    numbers = [int(t) for t in listed]
    graphs = []
    i = 0
    while i < len(numbers):
        n, m = numbers[i], numbers[i + 1]
        ends = numbers[i + 2:i + 2 + 2 * m]
        graphs.append((n, list(zip(ends[0::2], ends[1::2]))))
        i += 2 + 2 * m
    return graphs


def defined_value(line: str, weights: Sequence[int], morvane: bool) -> Fraction:
    """The value a result line stands for, from its fields by the formula."""
    fields = [int(f) for f in line.split()]
    if morvane:
        fields = fields[1:]
    mask, kind, side, x, y, den0, den1 = fields
    x_weight, y_weight = weights[2 * side], weights[2 * side + 1]
    return Fraction((x * x_weight + y * y_weight) * 2 ** (bin(mask).count("1") + kind),
                    den1 if side else den0)


@pytest.fixture(params=sgs.supported_targets())
def target(request: pytest.FixtureRequest):  # type: ignore[no-untyped-def]
    """Every target this processor runs, each in turn, the best one again after."""
    sgs._core.pin_target(request.param)
    yield request.param
    sgs._core.pin_target(sgs.supported_targets()[0])
