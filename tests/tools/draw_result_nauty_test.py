"""draw-result with nauty: its graph6 reading against nauty-listg -e -q on whole families (the
edges, and their order, are what the programs see through nauty-listg), and the README's
commands for the worst biconnected graph on 8 vertices, which must still write the drawing
committed beside its picture."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from draw_result.graph import Graph  # noqa: E402
from draw_result.graph_text import read_graph  # noqa: E402

BUILD = os.environ.get("SUITE_BIN_DIR", os.path.join(SOURCE, "build", "release"))
DEADLINE = 120  # seconds; a loaded machine is slow, never this slow
NAUTY = shutil.which("nauty-geng") is not None


def nauty(*command, stdin=b""):
    done = subprocess.run(command, input=stdin, capture_output=True, timeout=DEADLINE,
                          check=True)
    return done.stdout


def listed(graph6_lines):
    """nauty-listg -e -q's reading of graph6 lines: n, m and the edges of each, in its order."""
    words = nauty("nauty-listg", "-e", "-q", stdin=graph6_lines).split()
    graphs = []
    place = 0
    while place < len(words):
        n, m = int(words[place]), int(words[place + 1])
        ends = [int(word) for word in words[place + 2:place + 2 + 2 * m]]
        graphs.append(Graph(n, tuple(zip(ends[0::2], ends[1::2]))))
        place += 2 + 2 * m
    return graphs


@unittest.skipUnless(NAUTY, "nauty is not installed")
class Graph6AgainstListg(unittest.TestCase):
    def check(self, graph6_lines):
        lines = graph6_lines.decode().splitlines()
        expected = listed(graph6_lines)
        self.assertEqual(len(lines), len(expected))
        for line, graph in zip(lines, expected):
            self.assertEqual(read_graph(line + "\n"), graph, line)

    def test_every_graph_on_up_to_8_vertices(self):
        for n in range(1, 9):
            with self.subTest(n=n):
                self.check(nauty("nauty-geng", "-q", str(n)))

    def test_every_connected_cubic_graph_up_to_14_vertices(self):
        for n in range(4, 15, 2):
            with self.subTest(n=n):
                self.check(nauty("nauty-geng", "-q", "-c", "-d3", "-D3", str(n)))

    def test_random_graphs_around_the_widths_of_the_vertex_count(self):
        # 62 vertices is the largest count of one byte, 63 the smallest of four.
        for n in (9, 20, 62, 63, 64, 200):
            with self.subTest(n=n):
                self.check(nauty("nauty-genrang", "-g", "-q", "-S%d" % n, str(n), "20"))

    def test_a_header_changes_nothing(self):
        family = nauty("nauty-geng", "-q", "-C", "6")
        headed = nauty("nauty-copyg", "-h", "-q", stdin=family).decode().splitlines()
        self.assertTrue(headed[0].startswith(">>graph6<<"))
        self.assertEqual(read_graph(headed[0] + "\r\n"),
                         listed(family.splitlines()[0] + b"\n")[0])


def readme_commands():
    """The commands ("    $ ...") of the README's section "Reading a result"."""
    with open(os.path.join(SOURCE, "README.md")) as readme:
        text = readme.read()
    section = re.search(r"^### Reading a result\n(.*?)^#", text, re.M | re.S)
    assert section, "README.md has no section 'Reading a result'"
    return [line[6:] for line in section.group(1).splitlines() if line.startswith("    $ ")]


@unittest.skipUnless(NAUTY, "nauty is not installed")
class ReadmeDrawing(unittest.TestCase):
    def test_the_commands_write_the_committed_drawing(self):
        commands = readme_commands()
        self.assertTrue(any("draw-result" in command for command in commands))
        root = tempfile.mkdtemp(prefix="draw-result-readme-")
        self.addCleanup(shutil.rmtree, root)
        # A folder laid out like the root of a clone after the quick start.
        os.makedirs(os.path.join(root, "build", "release"))
        os.symlink(os.path.join(BUILD, "bin"), os.path.join(root, "build", "release", "bin"))
        os.symlink(os.path.join(SOURCE, "tools"), os.path.join(root, "tools"))
        has_dot = shutil.which("dot") is not None
        for command in commands:
            if command.startswith("dot ") and not has_dot:
                continue
            done = subprocess.run(["/bin/sh", "-c", command], cwd=root, capture_output=True,
                                  timeout=DEADLINE)
            self.assertEqual((done.returncode, done.stderr), (0, b""), command)
        with open(os.path.join(root, "scratch", "worst.dot")) as made, \
                open(os.path.join(SOURCE, "examples", "worst-biconnected8.dot")) as committed:
            self.assertEqual(made.read(), committed.read())
        if has_dot:
            with open(os.path.join(root, "scratch", "worst.png"), "rb") as picture:
                self.assertEqual(picture.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
