"""The shard tool's test of one graph6 line (which tells a line a chunk's program refused as not
graph6 from a graph it refused for its own limits), against nauty's own: a line is graph6 when
nauty-copyg reads it and its round trip through sparse6 gives the same line back (nauty writes
the one graph6 line of a graph, its padding 0). Every graph on up to 5 vertices, a few larger
ones (the long size code among them), and each of them changed: a byte more or less, its last
byte moved by one either way, a byte outside 63 to 126.

Usage: shard_graph6_test.py TOOLS_FOLDER (the folder that holds shard_graphs)."""
import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else "tools")
from shard_graphs import graph_forms  # noqa: E402


def nauty_graph6(line):
    """Whether nauty reads `line` as graph6 and writes it back the same."""
    ran = subprocess.run(["sh", "-c", "nauty-copyg -s -q | nauty-copyg -g -q"],
                         input=line + b"\n", stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=60)
    return ran.returncode == 0 and ran.stdout == line + b"\n"


def made(args):
    return subprocess.run(["nauty-geng", "-q"] + args, stdout=subprocess.PIPE,
                          check=True, timeout=60).stdout.split()


def large(n):
    """A path on n vertices in graph6, as nauty-copyg writes it (from its sparse6 line)."""
    sparse = graph_forms.sparse6(n, [(at, at + 1) for at in range(n - 1)])
    return subprocess.run(["nauty-copyg", "-g", "-q"], input=sparse + b"\n",
                          stdout=subprocess.PIPE, check=True, timeout=60).stdout.strip()


def changed(line):
    last = line[-1]
    found = [line + b"?", line[:-1], line + b"~", line[:-1] + bytes([last + 1]),
             line[:-1] + b"!", b"!" + line[1:]]
    if last > 63:
        found.append(line[:-1] + bytes([last - 1]))
    return found


class Graph6Line(unittest.TestCase):
    def test_against_nauty(self):
        graphs = [line for n in range(1, 6) for line in made([str(n)])] + made(["6"])[::4]
        graphs += made(["-c", "9", "8:8"])[:20] + made(["-c", "20", "19:19"])[:3]
        graphs += [large(62), large(63), large(100)]
        lines = graphs + [mutated for line in graphs for mutated in changed(line)]
        lines += [b"", b"~", b"~~", b"~??~"]
        with ThreadPoolExecutor(4) as pool:
            expected = list(pool.map(nauty_graph6, lines))
        self.assertTrue(all(expected[:len(graphs)]))
        self.assertIn(False, expected)
        for line, valid in zip(lines, expected):
            with self.subTest(line=line[:40]):
                self.assertEqual(graph_forms.graph6(line), valid)


if __name__ == "__main__":
    unittest.main()
