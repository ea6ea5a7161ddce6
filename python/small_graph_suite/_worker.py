"""A worker of evaluate(): reads "<program> <four weights>", then batches of
"<count>" and count lines "n u0 v0 u1 v1 ...", and answers each batch, once it
has evaluated all of it, with one line a graph: "+ " and the program's result
line, or "- " and the reason of the failed test. It ends at the end of its
input, and at once at SIGINT (Ctrl-C reaches the whole process group)."""

import signal
import sys


def main() -> None:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    from small_graph_suite import _core
    from small_graph_suite._errors import FailedTest

    source = sys.stdin.buffer
    sink = sys.stdout.buffer
    header = source.readline().split()
    if len(header) != 5:
        return
    run = {b"pellux": _core.pellux, b"morvane": _core.morvane}[header[0]]
    weights = tuple(int(w) for w in header[1:])
    while True:
        count = source.readline()
        if not count:
            return
        answers = []
        for _ in range(int(count)):
            numbers = [int(t) for t in source.readline().split()]
            graph = (numbers[0], list(zip(numbers[1::2], numbers[2::2])))
            try:
                answers.append(b"+ " + run(graph, weights).line.encode())
            except FailedTest as failed:
                answers.append(b"- " + failed.reason.replace("\n", " ").encode() + b"\n")
        sink.write(b"".join(answers))
        sink.flush()


if __name__ == "__main__":
    main()
