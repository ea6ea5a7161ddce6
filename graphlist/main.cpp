// pellux: graphs on standard input, one result line each on standard output. Exit status 0 at
// the end of input, 1 on an input fault or a graph beyond the limits, 2 on a failed test.
#include "common/evaluator_program.hpp"
#include "graphlist/pellux.hpp"

namespace {

constexpr const char* usage =
    "Usage: pellux [--explain] [--help | --version]\n"
    "\n"
    "Reads four weights, x_weight0 y_weight0 x_weight1 y_weight1, then graphs, each as a vertex\n"
    "count n, an edge count m and m edges u v with 0 <= u, v < n (2 <= n <= 10, 0 <= m <= 14),\n"
    "as `nauty-listg -e -q` writes them. Loops and repeated edges are allowed.\n"
    "For each graph prints the winning candidate of its scan over all edge subsets:\n"
    "  mask kind side x y den0 den1\n"
    "\n"
    "  --explain  when the run ends with status 1 or 2, write one line to standard error\n"
    "             naming the graph (1-based position) and the reason\n"
    "\n"
    "Exit status: 0 at the end of input; 1 for bad input (a malformed or out-of-range token,\n"
    "fewer than four weights, a cut-short graph, a graph beyond the limits); 2 when a graph\n"
    "fails a test of the scan (for instance it is disconnected). No line is written for the\n"
    "graph concerned, and nothing after it is read. 3 when standard input cannot be read or\n"
    "standard output not written.\n";

}  // namespace

int main(int argc, char** argv) {
  return evaluator_main(argc, argv, {"pellux", usage, true}, run_pellux);
}
