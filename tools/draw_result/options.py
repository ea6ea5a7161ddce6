"""The command line: options before the operands, each checked here."""
from __future__ import annotations

from dataclasses import dataclass
from typing import Optional

from bug_address import configured_bug_address

from .failure import NAME, printable, usage_error
from .programs import PROGRAMS, Program
from .value import Weights, parse_weights


# The project's version and the address for bug reports, as the programs print them.
VERSION = "1.0.0"
BUG_ADDRESS = configured_bug_address()

USAGE = """\
Usage: {name} --weights='W0 W1 W2 W3' [OPTION]... PROGRAM GRAPH [LINE]
Draw a result line of PROGRAM (pellux or morvane) on its graph as a Graphviz
DOT file: vertices 0 and 1 marked, the winning edge subset bold (for morvane,
the pair's lower subset bold and the edge that the upper one adds bold, dashed
and red), each edge labelled e<j>, and the line's exact value and winning
candidate in the label. Render it with Graphviz: dot -Tpng or dot -Tsvg.

GRAPH is a file holding one graph: a graph6 line as nauty writes it (with or
without a >>graph6<< header), or an edge list 'n m u0 v0 u1 v1 ...' as PROGRAM
reads it, in which line breaks carry no meaning (nauty-listg -e -q writes one).
Edge j is the j-th edge as given; the edges of a graph6 line come in the order
nauty-listg -e -q lists them, which is the order PROGRAM saw them in.
LINE is a file holding PROGRAM's result line for GRAPH, with or without its
value field P/Q at the end (which must then agree with the other fields). Each
of GRAPH and LINE may be '-', standard input, but not both; without LINE the
line is read from standard input.

The value is (x * x_weight + y * y_weight) * 2^(b + kind) / den, with the
weights and denominator of the line's side and b the number of edges in the
mask, computed exactly.

Options:
      --weights='W0 W1 W2 W3'  the four weights of the run that wrote the line,
                         in one argument (x_weight0 y_weight0 x_weight1
                         y_weight1); required
  -o, --output=FILE      write the drawing to FILE (default: standard output)
  -h, --help             display this help and exit
      --version          output version information and exit

Exit status:
  0  the drawing was written
  1  a bad option, or the input is not a graph of PROGRAM and its line: a
     malformed graph or line, a line with the wrong number of fields, a mask
     with bits beyond the graph's edges, a value field that disagrees, the
     line '-' of --keep-going
  3  GRAPH or LINE could not be read, or the drawing not written
"""
BUG_LINE = "\nReport bugs to: {bug_address}\n"

VERSION_TEXT = """\
{name} (small-graph-suite) {version}
Copyright (C) 2026 The small-graph-suite developers.
License Apache-2.0: Apache License, Version 2.0
<https://www.apache.org/licenses/LICENSE-2.0>.
This is free software: you are free to change and redistribute it.
It comes WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND.
"""

STANDARD_INPUT = "-"


@dataclass(frozen=True)
class Options:
    program: Program
    weights: Weights
    graph: str  # a file name, or '-' for standard input
    line: str  # the same
    output: Optional[str]  # None: standard output


@dataclass(frozen=True)
class Request:
    """What the command line asks for: a drawing (`options`), or the help or version text."""
    options: Optional[Options] = None
    text: str = ""


def split(argument: str) -> tuple[str, Optional[str]]:
    """An option word as (option, value or None): --name=value, -oFILE or the option alone."""
    if argument.startswith("--") and "=" in argument:
        name, value = argument.split("=", 1)
        return name, value
    if argument.startswith("-o") and len(argument) > 2:
        return "-o", argument[2:]
    return argument, None


def parse(arguments: list[str]) -> Request:
    """Options may come before, between or after the operands, up to a '--'."""
    rest = list(arguments)
    found: list[str] = []
    weights: Optional[Weights] = None
    output: Optional[str] = None
    while rest:
        argument = rest.pop(0)
        if argument == "--":
            found.extend(rest)
            break
        if not argument.startswith("-") or argument == STANDARD_INPUT:
            found.append(argument)
            continue
        option, value = split(argument)
        if option in ("-h", "--help", "--version"):
            if value is not None:
                raise usage_error("option '%s' takes no value" % option)
            if option == "--version":
                return Request(text=VERSION_TEXT.format(name=NAME, version=VERSION))
            bugs = BUG_LINE.format(bug_address=BUG_ADDRESS) if BUG_ADDRESS else ""
            return Request(text=USAGE.format(name=NAME) + bugs)
        if option not in ("--weights", "-o", "--output"):
            raise usage_error("unknown option '%s'" % printable(option))
        if value is None:
            if not rest:
                raise usage_error("option '%s' needs a value" % option)
            value = rest.pop(0)
        if option == "--weights":
            if weights is not None:
                raise usage_error("--weights is given twice")
            weights = parse_weights(value)
        else:
            if output is not None:
                raise usage_error("--output is given twice")
            if not value:
                raise usage_error("--output needs a file name")
            output = value
    return Request(options=operands(found, weights, output))


def operands(rest: list[str], weights: Optional[Weights], output: Optional[str]) -> Options:
    if len(rest) not in (2, 3):
        raise usage_error("expected PROGRAM GRAPH [LINE], found %d arguments" % len(rest))
    program = PROGRAMS.get(rest[0])
    if program is None:
        raise usage_error("PROGRAM is pellux or morvane, not '%s'" % printable(rest[0]))
    if weights is None:
        raise usage_error("--weights='W0 W1 W2 W3' is needed for the line's value")
    graph = rest[1]
    line = rest[2] if len(rest) == 3 else STANDARD_INPUT
    if graph == STANDARD_INPUT and line == STANDARD_INPUT:
        raise usage_error("GRAPH and LINE cannot both be standard input")
    if not graph or not line:
        raise usage_error("GRAPH and LINE need file names")
    return Options(program, weights, graph, line, output)
