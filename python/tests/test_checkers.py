"""checkers(): the two report lines of each checker, as the programs print them, with
fields that are those of the line and exact ratios in lowest terms."""

import subprocess
from fractions import Fraction

from conftest import program_path

import small_graph_suite as sgs


def test_reports_are_the_programs_lines():  # type: ignore[no-untyped-def]
    reports = sgs.checkers()
    assert sorted(reports) == ["dravon", "kelmar", "sorvin"]
    for program, pair in reports.items():
        printed = subprocess.run([program_path(program)], capture_output=True, text=True,
                                 check=True, timeout=600).stdout
        assert "".join(r.line for r in pair) == printed
        for shared, report in enumerate(pair):
            fields = [int(f) for f in report.line.split()]
            assert report.program == program
            assert [report.shared_leaf, report.best.numerator, report.best.denominator,
                    report.graphs, report.cases, report.proper.numerator,
                    report.proper.denominator, report.best_stubs, report.best_mask] == fields
            assert report.shared_leaf == shared
            assert isinstance(report.best, Fraction) and isinstance(report.proper, Fraction)
    assert reports["sorvin"][0].best == Fraction(118775, 773901)
