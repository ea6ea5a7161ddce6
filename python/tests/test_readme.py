"""The README's Python walk-through, run as printed (doctest)."""

import doctest
import os


def test_readme_walk_through():  # type: ignore[no-untyped-def]
    readme = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")
    failures, tried = doctest.testfile(readme, module_relative=False,
                                       optionflags=doctest.ELLIPSIS)
    assert tried > 10 and failures == 0
