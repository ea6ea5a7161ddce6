"""The Python module on the bundled pellux example: every biconnected graph on 6
vertices, its smallest value and the edges that reach it, as in a notebook."""

import pathlib

import small_graph_suite as sgs

numbers = [int(t) for t in (pathlib.Path(__file__).parent / "pellux-biconnected6.txt")
           .read_text().split()]
weights, numbers = tuple(numbers[:4]), numbers[4:]
graphs = []
while numbers:
    n, m = numbers[0], numbers[1]
    ends = numbers[2:2 + 2 * m]
    graphs.append((n, list(zip(ends[0::2], ends[1::2]))))
    numbers = numbers[2 + 2 * m:]

triangle = sgs.pellux((3, [(0, 1), (1, 2), (2, 0)]), (1, 1, 1, 1))
print(f"triangle: {triangle.value} from the edges {triangle.edges}")
worst = min(sgs.evaluate(graphs, weights), key=lambda r: r.value)
print(f"{len(graphs)} graphs, smallest value {worst.value} on the edges {worst.edges}")
