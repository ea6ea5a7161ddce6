"""draw-result as a whole program: its drawings of real pellux and morvane lines, the values of
whole example families against the programs' own --summary, and the lines and graphs it refuses
with their exit statuses."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

sys.dont_write_bytecode = True
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from draw_result.graph import Graph  # noqa: E402
from draw_result.graph_text import read_graph  # noqa: E402
from draw_result.main import draw  # noqa: E402
from draw_result.options import parse  # noqa: E402

TOOL = os.path.join(SOURCE, "tools", "draw-result")
BIN = os.path.join(os.environ.get("SUITE_BIN_DIR", os.path.join(SOURCE, "build", "release")),
                   "bin")
DEADLINE = 60  # seconds; a loaded machine is slow, never this slow

TRIANGLE_DOT = r'''// pellux's line "6 2 1 7 0 9 40" at the weights 1 1 1 1, drawn by draw-result
graph result {
  graph [layout=neato, labelloc=t, labeljust=l, fontname=Helvetica, fontsize=12,
         label="pellux at weights 1 1 1 1: value 14/5\lline: 6 2 1 7 0 9 40\lkind 2, side 1: (x_weight1*x + y_weight1*y) * 2^(b + kind) / den1\l  = (1*7 + 1*0) * 2^(2 + 2) / 40 = 14/5\lbold: the subset, mask 6 = edges 1 2\ldouble circles: vertices 0 and 1\l"];
  node [shape=circle, fontname=Helvetica, fontsize=12];
  edge [fontname=Helvetica, fontsize=9, fontcolor="gray30"];
  0 [shape=doublecircle, style=filled, fillcolor="#ffd966"];
  1 [shape=doublecircle, style=filled, fillcolor="#ffd966"];
  2;
  0 -- 1 [label="e0", color="gray55"];
  1 -- 2 [label="e1", style=bold, penwidth=3];
  2 -- 0 [label="e2", style=bold, penwidth=3];
}
'''

K4_DOT = r'''// morvane's line "0 44 2 1 76 0 65 330" at the weights 1 1 1 1, drawn by draw-result
graph result {
  graph [layout=neato, labelloc=t, labeljust=l, fontname=Helvetica, fontsize=12,
         label="morvane at weights 1 1 1 1: value 1216/165\lline: 0 44 2 1 76 0 65 330\lkind 2, side 1: (x_weight1*x + y_weight1*y) * 2^(b + kind) / den1\l  = (1*76 + 1*0) * 2^(3 + 2) / 330 = 1216/165\lbold: the pair's lower subset, mask 44 = edges 2 3 5\lbold and dashed red: edge 0, which the upper subset 45 adds\ldouble circles: vertices 0 and 1\l"];
  node [shape=circle, fontname=Helvetica, fontsize=12];
  edge [fontname=Helvetica, fontsize=9, fontcolor="gray30"];
  0 [shape=doublecircle, style=filled, fillcolor="#ffd966"];
  1 [shape=doublecircle, style=filled, fillcolor="#ffd966"];
  2;
  3;
  0 -- 1 [label="e0", style="bold,dashed", penwidth=3, color="red3"];
  0 -- 2 [label="e1", color="gray55"];
  0 -- 3 [label="e2", style=bold, penwidth=3];
  1 -- 2 [label="e3", style=bold, penwidth=3];
  1 -- 3 [label="e4", color="gray55"];
  2 -- 3 [label="e5", style=bold, penwidth=3];
}
'''

TRIANGLE = "3 3\n0 1 1 2 2 0\n"
K4_EDGES = "4 6\n0 1  0 2  0 3  1 2  1 3  2 3\n"
K4_GRAPH6 = "C~\n"


def run(command, stdin=""):
    return subprocess.run(command, input=stdin.encode(), capture_output=True, timeout=DEADLINE)


class Folder(unittest.TestCase):
    """A scratch folder under TMPDIR for each test."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="draw-result-")
        self.addCleanup(shutil.rmtree, self.folder)

    def file(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w") as out:
            out.write(text)
        return path

    def draw(self, program, graph, line, weights="1 1 1 1", *more):
        """draw-result with the graph in a file and the line on standard input (and without
        --weights when `weights` is None)."""
        given = [] if weights is None else ["--weights=" + weights]
        return run([TOOL, *given, program, self.file("graph", graph), *more], line)

    def drawing(self, program, graph, line, weights):
        """The drawing that draw-result makes of the graph and the line, in this process."""
        request = parse(["--weights=" + weights, program, self.file("graph", graph),
                         self.file("line", line)])
        return draw(request.options)


def drawn_edges(dot):
    """(u, v, j, bold, differs) of each edge line of a drawing, read back from its text."""
    edges = []
    for found in re.finditer(r'^  (\d+) -- (\d+) \[label="e(\d+)", (.*)\];$', dot, re.M):
        style = found.group(4)
        edges.append((int(found.group(1)), int(found.group(2)), int(found.group(3)),
                      "bold" in style, "dashed" in style))
    return edges


class Drawings(Folder):
    def test_the_triangle_of_pellux_as_printed(self):
        r = self.draw("pellux", TRIANGLE, "6 2 1 7 0 9 40\n")
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout.decode(), TRIANGLE_DOT)

    def test_k4_of_morvane_from_an_edge_list_and_from_graph6(self):
        for graph in (K4_EDGES, "+4 +6 0 1 0 2 0 3 1 2 1 3 2 3", K4_GRAPH6, ">>graph6<<C~\r\n"):
            r = self.draw("morvane", graph, "0 44 2 1 76 0 65 330 \n")
            self.assertEqual((r.returncode, r.stderr), (0, b""), graph)
            self.assertEqual(r.stdout.decode(), K4_DOT, graph)

    def test_a_line_with_its_value_field_draws_the_same_graph(self):
        for plain, program, graph, line, value, end in (
                (TRIANGLE_DOT, "pellux", TRIANGLE, "6 2 1 7 0 9 40", "14/5", "\n"),
                (K4_DOT, "morvane", K4_GRAPH6, "0 44 2 1 76 0 65 330", "1216/165", " \n")):
            r = self.draw(program, graph, line + " " + value + end)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.decode(), plain.replace(line, line + " " + value))

    def test_the_line_from_a_file_and_the_drawing_to_a_file(self):
        line = self.file("line", "6 2 1 7 0 9 40\n")
        out = os.path.join(self.folder, "out.dot")
        r = run([TOOL, "pellux", "-o", out, self.file("g", TRIANGLE), line, "--weights=1 1 1 1"])
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        with open(out) as drawn:
            self.assertEqual(drawn.read(), TRIANGLE_DOT)
        # The graph on standard input, the line from its file.
        r = run([TOOL, "--weights", "1 1 1 1", "pellux", "-", line], TRIANGLE)
        self.assertEqual(r.stdout.decode(), TRIANGLE_DOT)

    def test_loops_and_repeated_edges_are_drawn_as_given(self):
        graph = "2 4\n0 1  1 1  0 1  0 0\n"
        line = run([os.path.join(BIN, "pellux")], "1 1 1 1\n" + graph)
        self.assertEqual(line.returncode, 0, line.stderr)
        r = self.draw("pellux", graph, line.stdout.decode())
        self.assertEqual(r.returncode, 0, r.stderr)
        mask = int(line.stdout.split()[0])
        self.assertEqual(drawn_edges(r.stdout.decode()),
                         [(0, 1, 0, mask & 1 != 0, False), (1, 1, 1, mask & 2 != 0, False),
                          (0, 1, 2, mask & 4 != 0, False), (0, 0, 3, mask & 8 != 0, False)])

    @unittest.skipUnless(shutil.which("dot"), "Graphviz's dot is not installed")
    def test_graphviz_renders_every_kind_of_drawing(self):
        for name, dot in (("triangle", TRIANGLE_DOT), ("k4", K4_DOT)):
            r = run(["dot", "-Tsvg"], dot)
            self.assertEqual((r.returncode, r.stderr), (0, b""), name)
            self.assertIn(b"<svg", r.stdout)


def summary_smallest(stderr):
    found = re.search(rb"smallest (-?\d+)/(\d+) at graph (\d+)", stderr)
    assert found, stderr
    return Fraction(int(found.group(1)), int(found.group(2))), int(found.group(3))


def graphs_of(text):
    """The graphs of an input without its weights line, each as an edge-list text."""
    numbers = text.split()
    graphs = []
    place = 0
    while place < len(numbers):
        m = int(numbers[place + 1])
        graphs.append(" ".join(numbers[place:place + 2 + 2 * m]))
        place += 2 + 2 * m
    return graphs


class Families(Folder):
    """Every graph of the bundled examples, evaluated by its program at weights of every sign:
    each line drawn, the bold edges those of its mask, and the family's smallest value (the first
    graph that has it) the one that the program's --summary computes."""

    WEIGHTS = ("1 1 1 1", "2 -1 3 1", "-3 5 0 2", "7 0 -2 -9")

    def check_family(self, program, example):
        with open(os.path.join(SOURCE, "examples", example)) as text:
            graphs = graphs_of(text.read().split("\n", 1)[1])
        for weights in self.WEIGHTS:
            evaluated = run([os.path.join(BIN, program), "--summary"],
                            weights + "\n" + "\n".join(graphs) + "\n")
            self.assertEqual(evaluated.returncode, 0, evaluated.stderr)
            lines = evaluated.stdout.decode().splitlines(keepends=True)
            self.assertEqual(len(lines), len(graphs))
            values = []
            for graph, line in zip(graphs, lines):
                dot = self.drawing(program, graph, line, weights)
                values.append(Fraction(re.search(r"value (-?\d+/\d+)", dot).group(1)))
                fields = [int(field) for field in line.split()]
                edge, mask = (fields[0], fields[1]) if program == "morvane" else (None, fields[0])
                parsed = read_graph(graph)
                self.assertEqual(drawn_edges(dot),
                                 [(u, v, j, mask >> j & 1 == 1 or j == edge, j == edge)
                                  for j, (u, v) in enumerate(parsed.edges)])
            smallest = min(values)
            self.assertEqual(summary_smallest(evaluated.stderr),
                             (smallest, values.index(smallest) + 1), weights)

    def test_pellux_biconnected_graphs_on_6_vertices(self):
        self.check_family("pellux", "pellux-biconnected6.txt")

    def test_morvane_cubic_graphs_on_10_vertices(self):
        self.check_family("morvane", "morvane-cubic10.txt")


# name, program, graph, line (on standard input), the other arguments, status, a part of the
# one line on standard error.
REFUSALS = [
    ("mask beyond m", "pellux", TRIANGLE, "8 2 1 7 0 9 40\n", [], 1,
     "mask 8 has bits beyond the graph's 3 edges"),
    ("negative mask", "pellux", TRIANGLE, "-1 2 1 7 0 9 40\n", [], 1, "mask -1 has bits"),
    ("six fields", "pellux", TRIANGLE, "6 2 1 7 0 9\n", [], 1, "has 7 fields"),
    ("nine fields", "pellux", TRIANGLE, "6 2 1 7 0 9 40 14/5 1\n", [], 1, "not 9"),
    ("a morvane line for pellux", "pellux", K4_EDGES, "0 44 2 1 76 0 65 330 \n", [], 1,
     "the kind 44 is not 0, 1 or 2"),
    ("a field not an integer", "pellux", TRIANGLE, "6 2 1 7.5 0 9 40\n", [], 1,
     "the x field of the pellux line is '7.5'"),
    ("a field beyond 64 bits", "pellux", TRIANGLE, "6 2 1 9223372036854775808 0 9 40\n", [], 1,
     "not a signed 64-bit integer"),
    ("kind 3", "pellux", TRIANGLE, "6 3 1 7 0 9 40\n", [], 1, "kind 3 is not 0, 1 or 2"),
    ("side 2", "pellux", TRIANGLE, "6 2 2 7 0 9 40\n", [], 1, "side 2 is not 0 or 1"),
    ("y of kind 2", "pellux", TRIANGLE, "6 2 1 7 1 9 40\n", [], 1, "y is 1"),
    ("a zero denominator", "pellux", TRIANGLE, "6 2 1 7 0 0 40\n", [], 1, "not both positive"),
    ("a value that disagrees", "pellux", TRIANGLE, "6 2 1 7 0 9 40 7/5\n", [], 1,
     "value 7/5 is not 14/5"),
    ("a value not in lowest terms", "pellux", TRIANGLE, "6 2 1 7 0 9 40 28/10\n", [], 1,
     "value 28/10 is not 14/5"),
    ("a value at other weights", "pellux", TRIANGLE, "6 2 1 7 0 9 40 14/5\n",
     ["--weights=2 3 5 7"], 1, "is not 14/1, what its fields give at the weights 2 3 5 7"),
    ("the line of a failed graph", "pellux", TRIANGLE, "-\n", [], 1, "failed a test"),
    ("two lines", "pellux", TRIANGLE, "6 2 1 7 0 9 40\n6 2 1 7 0 9 40\n", [], 1,
     "2 lines, not the one result line"),
    ("no line", "pellux", TRIANGLE, "", [], 1, "the result line is missing"),
    ("morvane's edge beyond m", "morvane", K4_GRAPH6, "6 44 2 1 76 0 65 330 \n", [], 1,
     "edge 6 is not one of the graph's 6 edges"),
    ("morvane's mask holding its edge", "morvane", K4_GRAPH6, "2 44 2 1 76 0 65 330 \n", [], 1,
     "mask 44 holds the edge 2"),
    ("morvane's mask beyond m", "morvane", K4_GRAPH6, "0 64 2 1 76 0 65 330 \n", [], 1,
     "mask 64 has bits beyond"),
    ("a pellux line for morvane", "morvane", K4_GRAPH6, "44 2 1 76 0 65 330\n", [], 1,
     "a morvane line has 8 fields"),
    ("pellux beyond 10 vertices", "pellux", "11 1 0 1\n", "0 2 1 3 0 2 9\n", [], 1,
     "not n = 11, m = 1"),
    ("pellux beyond 14 edges", "pellux", "2 15" + " 0 1" * 15 + "\n", "0 2 1 3 0 2 9\n", [], 1,
     "not n = 2, m = 15"),
    ("morvane's edge count", "morvane", TRIANGLE, "0 0 2 1 76 0 65 330 \n", [], 1,
     "not n = 3, m = 3"),
    ("an endpoint beyond n", "pellux", "3 2 0 1 1 3\n", "0 2 1 3 0 2 9\n", [], 1,
     "edge 1, 1 3, has an endpoint outside 0 to 2"),
    ("a negative endpoint", "pellux", "3 2 0 1 -1 2\n", "0 2 1 3 0 2 9\n", [], 1,
     "edge 1, -1 2, has an endpoint outside 0 to 2"),
    ("a negative edge count", "pellux", "3 -1\n", "0 2 1 3 0 2 9\n", [], 1,
     "cannot be negative"),
    ("an edge list cut short", "pellux", "3 3 0 1 1 2 2\n", "0 2 1 3 0 2 9\n", [], 1,
     "3 edges need 6 endpoints"),
    ("two graphs in one edge list", "pellux", TRIANGLE + TRIANGLE, "0 2 1 3 0 2 9\n", [], 1,
     "one graph at a time"),
    ("a graph6 line of the wrong length", "morvane", "C~~\n", "0 44 2 1 76 0 65 330 \n", [], 1,
     "a line of 4 vertices takes 2 bytes, this one has 3"),
    ("graph6 padding not zero", "pellux", "A`\n", "0 2 1 3 0 2 9\n", [], 1,
     "padding bits"),
    ("a byte outside graph6", "pellux", "A_ \n", "0 2 1 3 0 2 9\n", [], 1, "byte 3"),
    ("two graph6 lines", "morvane", "C~\nC~\n", "0 44 2 1 76 0 65 330 \n", [], 1,
     "holds 2 lines"),
    ("sparse6", "pellux", ":Fa@x^\n", "0 2 1 3 0 2 9\n", [], 1, "sparse6"),
    ("digraph6", "pellux", "&B_\n", "0 2 1 3 0 2 9\n", [], 1, "digraph6"),
    ("an empty graph file", "pellux", "", "0 2 1 3 0 2 9\n", [], 1, "the graph is empty"),
    ("three weights", "pellux", TRIANGLE, "6 2 1 7 0 9 40\n", ["--weights=1 1 1"], 1,
     "four integers"),
    ("a weight beyond 64 bits", "pellux", TRIANGLE, "6 2 1 7 0 9 40\n",
     ["--weights=1 1 1 9223372036854775808"], 1, "outside the signed 64-bit range"),
    ("weights twice", "pellux", TRIANGLE, "6 2 1 7 0 9 40\n",
     ["--weights=1 1 1 1", "--weights=1 1 1 1"], 1, "--weights is given twice"),
    ("an unknown option", "pellux", TRIANGLE, "6 2 1 7 0 9 40\n", ["--values"], 1,
     "unknown option '--values'"),
    ("an output to a missing folder", "pellux", TRIANGLE, "6 2 1 7 0 9 40\n",
     ["-o", "/nonexistent/out.dot"], 3, "/nonexistent/out.dot: No such file or directory"),
]


class Refusals(Folder):
    def test_each_refusal_is_one_line_and_its_status(self):
        for name, program, graph, line, more, status, reason in REFUSALS:
            with self.subTest(name):
                weights = None if any(a.startswith("--weights") for a in more) else "1 1 1 1"
                r = self.draw(program, graph, line, weights, *more)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(r.stdout, b"")
                said = r.stderr.decode().splitlines()
                self.assertEqual(len(said), 2 if said and "--help" in said[-1] else 1, said)
                self.assertTrue(said[0].startswith("draw-result: "), said)
                self.assertIn(reason, said[0])

    def test_usage_errors(self):
        graph = self.file("graph", TRIANGLE)
        for arguments, reason in (
                (["pellux", graph], "--weights='W0 W1 W2 W3' is needed"),
                (["--weights=1 1 1 1", "kelmar", graph], "PROGRAM is pellux or morvane"),
                (["--weights=1 1 1 1", "pellux"], "expected PROGRAM GRAPH [LINE]"),
                (["--weights=1 1 1 1", "pellux", "-", "-"], "cannot both be standard input"),
                (["--weights=1 1 1 1", "pellux", graph, "-o"], "needs a value")):
            with self.subTest(arguments):
                r = run([TOOL, *arguments], "6 2 1 7 0 9 40\n")
                self.assertEqual((r.returncode, r.stdout), (1, b""))
                self.assertIn(reason, r.stderr.decode())
                self.assertIn("Try 'draw-result --help'", r.stderr.decode())

    def test_files_that_cannot_be_read_or_written(self):
        graph = self.file("graph", TRIANGLE)
        r = run([TOOL, "--weights=1 1 1 1", "pellux", os.path.join(self.folder, "none")])
        self.assertEqual(r.returncode, 3)
        self.assertIn(b"none: No such file or directory", r.stderr)
        r = run([TOOL, "--weights=1 1 1 1", "pellux", graph, self.folder])
        self.assertEqual(r.returncode, 3)
        self.assertIn(b"Is a directory", r.stderr)
        with open("/dev/full", "w") as full:
            r = subprocess.run([TOOL, "--weights=1 1 1 1", "pellux", graph],
                               input=b"6 2 1 7 0 9 40\n", stdout=full, stderr=subprocess.PIPE,
                               timeout=DEADLINE)
        self.assertEqual(r.returncode, 3)
        self.assertIn(b"standard output: No space left on device", r.stderr)

    def test_help_and_version(self):
        r = run([TOOL, "--help"])
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.startswith(b"Usage: draw-result "))
        self.assertTrue(all(len(line) <= 80 for line in r.stdout.decode().splitlines()))
        r = run([TOOL, "--version"])
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.startswith(b"draw-result (small-graph-suite) "))


class Graph6Sizes(unittest.TestCase):
    """The vertex counts of N(n) in its three widths, from the format's own examples."""

    def test_each_width_of_the_vertex_count(self):
        from draw_result.graph6 import six_bit_groups, vertex_count
        for text, n, width in (("]", 30, 1), ("~B?x", 12345, 4),
                               ("~~?ZZZZ", None, 0), ("~~?ZZZZZ", 460175067, 8)):
            if n is None:
                with self.assertRaises(Exception):
                    vertex_count(six_bit_groups(text))
            else:
                self.assertEqual(vertex_count(six_bit_groups(text)), (n, width))
        self.assertEqual(read_graph("@\n"), Graph(1, ()))


if __name__ == "__main__":
    unittest.main()
