"""The drawing as Graphviz DOT text: the graph with vertices 0 and 1 marked, each edge drawn as
the winner makes it (bold in the subset; for morvane, the edge in which the pair differs bold,
dashed and red) and labelled e<j> for edge j, and a label with the value and the winning
candidate. Every run writes the same text for the same graph, line and weights."""
from __future__ import annotations

from .graph import Graph
from .programs import Program, Role, Winner
from .value import Weights, value_text

EDGE_STYLE = {
    Role.OUTSIDE: 'color="gray55"',
    Role.IN_SUBSET: "style=bold, penwidth=3",
    Role.DIFFERS: 'style="bold,dashed", penwidth=3, color="red3"',
}
MARKED = 'shape=doublecircle, style=filled, fillcolor="#ffd966"'


def quoted(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def left_lines(lines: list[str]) -> str:
    """A label of left-justified lines (DOT's \\l ends each)."""
    return quoted("\n".join(lines)).replace("\n", "\\l")[:-1] + '\\l"'


def label(program: Program, graph: Graph, winner: Winner, weights: Weights) -> list[str]:
    c = winner.candidate
    return ["%s at weights %s: value %s" % (program.name, weights.text(),
                                            value_text(c.value(weights))),
            "line: %s" % " ".join(winner.fields),
            "kind %d, side %d: (x_weight%d*x + y_weight%d*y) * 2^(b + kind) / den%d"
            % (c.kind, c.side, c.side, c.side, c.side),
            "  = %s" % c.worked(weights),
            *program.legend(winner, graph),
            "double circles: vertices 0 and 1"]


def drawing(program: Program, graph: Graph, winner: Winner, weights: Weights) -> str:
    lines = ["// %s's line %s at the weights %s, drawn by draw-result"
             % (program.name, quoted(" ".join(winner.fields)), weights.text()),
             "graph result {",
             "  graph [layout=neato, labelloc=t, labeljust=l, fontname=Helvetica, fontsize=12,",
             "         label=%s];" % left_lines(label(program, graph, winner, weights)),
             "  node [shape=circle, fontname=Helvetica, fontsize=12];",
             '  edge [fontname=Helvetica, fontsize=9, fontcolor="gray30"];']
    for v in range(graph.n):
        lines.append("  %d%s;" % (v, " [%s]" % MARKED if v < 2 else ""))
    for j, (u, v) in enumerate(graph.edges):
        lines.append('  %d -- %d [label="e%d", %s];' % (u, v, j, EDGE_STYLE[winner.role(j)]))
    lines.append("}")
    return "\n".join(lines) + "\n"
