// morvane: the cubic-graph evaluator on standard input and output; the exit status is 0 at the
// end of input, 1 for bad input and 2 for a failed test of the scan.
#include "common/evaluator_program.hpp"
#include "cubic/morvane.hpp"

namespace {

constexpr const char* usage =
    "Usage: morvane [--explain] [--help | --version]\n"
    "\n"
    "Reads four weights, x_weight0 y_weight0 x_weight1 y_weight1, then graphs, each as a vertex\n"
    "count n, an edge count m and m edges u v with 0 <= u, v < n, where 4 <= n <= 14 and\n"
    "m = n + floor(n/2) (cubic graphs for even n), as `nauty-listg -e -q` writes them.\n"
    "For each graph prints the winning candidate over all pairs of edge subsets that differ\n"
    "in one edge, each field followed by a space:\n"
    "  edge mask kind side x y den0 den1\n"
    "\n"
    "  --explain  when the run ends with status 1 or 2, write one line to standard error\n"
    "             naming the graph (1-based position) and the reason\n"
    "\n"
    "Exit status: 0 at the end of input; 1 for bad input (a malformed or out-of-range token,\n"
    "fewer than four weights, a cut-short graph, a header outside the rule); 2 when a graph\n"
    "fails a test of the scan (it is disconnected, or has a bridge or a loop). No line is\n"
    "written for the graph concerned, and nothing after it is read. 3 when standard input\n"
    "cannot be read or standard output not written.\n";

}  // namespace

int main(int argc, char** argv) {
  return evaluator_main(argc, argv, {"morvane", usage, true}, run_morvane);
}
