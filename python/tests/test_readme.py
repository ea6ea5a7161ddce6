"""The README's Python walk-through and the module's own docstring example, run as
printed (doctest)."""

import doctest
import os

import small_graph_suite as sgs


def test_readme_walk_through():  # type: ignore[no-untyped-def]
    readme = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")
    failures, tried = doctest.testfile(readme, module_relative=False,
                                       optionflags=doctest.ELLIPSIS)
    assert tried > 10 and failures == 0


def test_module_docstring():  # type: ignore[no-untyped-def]
    failures, tried = doctest.testmod(sgs)
    assert tried > 0 and failures == 0
