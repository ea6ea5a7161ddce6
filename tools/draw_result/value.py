"""The four weights and the exact value a result line stands for:

    (x * x_weight + y * y_weight) * 2^(b + kind) / den

with the weights and the denominator of the line's side (x_weight0, y_weight0 and den0 for side
0; x_weight1, y_weight1 and den1 for side 1) and b the number of edges in the mask. Python's
integers are unbounded, so the value is exact whatever the weights."""
from __future__ import annotations

import re
from dataclasses import dataclass
from fractions import Fraction

from .failure import printable, usage_error

INT64 = range(-(2 ** 63), 2 ** 63)
WEIGHTS = re.compile(r"[ \t\n\v\f\r]*([+-]?[0-9]+)[ \t\n\v\f\r]+([+-]?[0-9]+)[ \t\n\v\f\r]+"
                     r"([+-]?[0-9]+)[ \t\n\v\f\r]+([+-]?[0-9]+)[ \t\n\v\f\r]*")


@dataclass(frozen=True)
class Weights:
    x_weight0: int
    y_weight0: int
    x_weight1: int
    y_weight1: int

    def side(self, side: int) -> tuple[int, int]:
        """The x and y weights of side 0 or 1."""
        return (self.x_weight0, self.y_weight0) if side == 0 else (self.x_weight1, self.y_weight1)

    def text(self) -> str:
        return "%d %d %d %d" % (self.x_weight0, self.y_weight0, self.x_weight1, self.y_weight1)


def parse_weights(text: str) -> Weights:
    """Four signed 64-bit integers in one argument, as the programs read their weights."""
    found = WEIGHTS.fullmatch(text)
    if not found:
        raise usage_error("--weights needs four integers in one argument, not '%s'"
                          % printable(text))
    numbers = [int(group) for group in found.groups()]
    for number in numbers:
        if number not in INT64:
            raise usage_error("the weight %d is outside the signed 64-bit range" % number)
    return Weights(*numbers)


@dataclass(frozen=True)
class Candidate:
    """The fields of a result line that decide its value."""
    mask: int
    kind: int
    side: int
    x: int
    y: int
    den0: int
    den1: int

    def den(self) -> int:
        return self.den0 if self.side == 0 else self.den1

    def shift(self) -> int:
        return bin(self.mask).count("1") + self.kind

    def value(self, weights: Weights) -> Fraction:
        """Precondition: the side's denominator is not 0."""
        x_weight, y_weight = weights.side(self.side)
        return Fraction((self.x * x_weight + self.y * y_weight) << self.shift(), self.den())

    def worked(self, weights: Weights) -> str:
        """The formula with the line's numbers in it, as one line of text."""
        x_weight, y_weight = weights.side(self.side)
        return "(%d*%d + %d*%d) * 2^(%d + %d) / %d = %s" % (
            x_weight, self.x, y_weight, self.y, self.shift() - self.kind, self.kind, self.den(),
            value_text(self.value(weights)))


def value_text(value: Fraction) -> str:
    """P/Q in lowest terms with Q > 0, as the programs write a value (3/1 for 3)."""
    return "%d/%d" % (value.numerator, value.denominator)
