"""The report lines of the three checkers as objects with exact ratios."""

from dataclasses import dataclass
from fractions import Fraction
from typing import Dict, Tuple

from small_graph_suite import _core


@dataclass(frozen=True)
class CheckerReport:
    """One report line of sorvin, kelmar or dravon.

    ``best`` is the smallest ratio (w - o)/(w + o) of the run, ``proper`` the
    smallest over the weightings other than all-3; ``best_stubs`` and
    ``best_mask`` name the configuration where ``best`` was first reached;
    ``line`` is the program's line, newline included.
    """

    program: str
    shared_leaf: int
    best: Fraction
    graphs: int
    cases: int
    proper: Fraction
    best_stubs: int
    best_mask: int
    line: str


def checkers() -> Dict[str, Tuple[CheckerReport, CheckerReport]]:
    """Both runs of each checker (disjoint leaves, then a shared leaf), by program
    name: {"sorvin": (first, second), "kelmar": ..., "dravon": ...}. About a
    quarter of a second in all."""
    runs = {"sorvin": _core.sorvin, "kelmar": _core.kelmar, "dravon": _core.dravon}
    reports = {}
    for program, run in runs.items():
        pair = []
        for (shared, best_num, best_den, graphs, cases, proper_num, proper_den, stubs, mask,
             line) in run():
            pair.append(CheckerReport(program, shared, Fraction(best_num, best_den), graphs,
                                      cases, Fraction(proper_num, proper_den), stubs, mask,
                                      line))
        reports[program] = (pair[0], pair[1])
    return reports
