"""A worker of evaluate(): reads "<program> <four weights>", then batches, each
"<bytes>" on a line of its own and that many bytes of graph lines
"n u0 v0 u1 v1 ..."; answers each batch as a whole, "<bytes>" and that many bytes
of one answer line a graph ("+ " and the program's result line, or "- " and the
reason of the failed test). It ends at the end of its input, and at once at
SIGINT (Ctrl-C reaches the whole process group)."""

import signal
import sys


def main() -> None:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    from small_graph_suite import _core

    source = sys.stdin.buffer
    sink = sys.stdout.buffer
    header = source.readline().split()
    if len(header) != 5 or header[0] not in (b"pellux", b"morvane"):
        sys.exit("small_graph_suite._worker: not started by evaluate()")
    program = header[0].decode()
    weights = tuple(int(w) for w in header[1:])
    while True:
        size = source.readline()
        if not size:
            return
        batch = source.read(int(size))
        answers = _core.answer_batch(program, weights, batch)
        sink.write(b"%d\n" % len(answers) + answers)
        sink.flush()


if __name__ == "__main__":
    main()
