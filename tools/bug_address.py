"""Where the suite's tools (shard-graphs, draw-result) say to report bugs, as the programs do: the
build's setting, which the build and the install put in the file bug-address beside this module
and the tools' packages; no such line without it."""
from __future__ import annotations

import os


def configured_bug_address() -> str | None:
    """The address from the file bug-address beside this module; None (no such line) where the
    file is missing, unreadable or empty."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bug-address")
    try:
        with open(path, encoding="utf-8") as setting:
            return setting.read().strip() or None
    except OSError:
        return None
