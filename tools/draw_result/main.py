"""The tool from its command line to its exit status: the options, the graph and its line read and
checked against each other, the drawing made and written."""
from __future__ import annotations

import os
from typing import Optional

from .dot import drawing
from .failure import NAME, Failure, io_failure, printable, refuse
from .graph_text import read_graph
from .options import STANDARD_INPUT, Options, parse

# One graph or one line takes a few hundred bytes; a file longer than this holds more than one.
LARGEST_INPUT = 1 << 16


def shown(name: str) -> str:
    return "standard input" if name == STANDARD_INPUT else printable(name, longest=200)


def read_text(name: str) -> str:
    """The text of a GRAPH or LINE operand; refuses one that is too long to be one graph or
    line, or not ASCII."""
    try:
        if name == STANDARD_INPUT:
            chunks = []
            size = 0
            while size <= LARGEST_INPUT:
                chunk = os.read(0, LARGEST_INPUT + 1 - size)
                if not chunk:
                    break
                chunks.append(chunk)
                size += len(chunk)
            data = b"".join(chunks)
        else:
            with open(name, "rb") as file:
                data = file.read(LARGEST_INPUT + 1)
    except OSError as error:
        raise io_failure(shown(name), error)
    if len(data) > LARGEST_INPUT:
        raise refuse("more than %d bytes: one graph or one line at a time" % LARGEST_INPUT)
    try:
        return data.decode("ascii")
    except UnicodeDecodeError as error:
        raise refuse("byte %d is not ASCII" % (error.start + 1))


def read_line(text: str) -> str:
    lines = text.replace("\r\n", "\n").split("\n")
    if lines[-1] == "":
        lines.pop()
    if not lines:
        raise refuse("the result line is missing")
    if len(lines) > 1:
        raise refuse("%d lines, not the one result line of the graph" % len(lines))
    return lines[0]


def draw(options: Options) -> str:
    try:
        graph = read_graph(read_text(options.graph))
        options.program.check_graph(graph)
    except Failure as failure:
        failure.message = "%s: %s" % (shown(options.graph), failure.message)
        raise
    try:
        line = read_line(read_text(options.line))
        winner = options.program.read(line, graph, options.weights)
    except Failure as failure:
        failure.message = "%s: %s" % (shown(options.line), failure.message)
        raise
    return drawing(options.program, graph, winner, options.weights)


def write_text(text: str, output: Optional[str]) -> None:
    data = text.encode("ascii")
    try:
        if output is None:
            while data:
                data = data[os.write(1, data):]
        else:
            with open(output, "wb") as file:
                file.write(data)
    except OSError as error:
        raise io_failure("standard output" if output is None else shown(output), error)


def say(text: str) -> None:
    try:
        os.write(2, os.fsencode(NAME + ": " + text + "\n"))
    except OSError:
        pass


def main(arguments: list[str]) -> int:
    try:
        request = parse(arguments)
        if request.options is None:
            write_text(request.text, None)
            return 0
        write_text(draw(request.options), request.options.output)
        return 0
    except Failure as failure:
        say(failure.message)
        if failure.usage:
            say("Try '%s --help' for more information." % NAME)
        return failure.status
