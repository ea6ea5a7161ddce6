// morvane: the cubic-graph evaluator on standard input and output; the exit status is 0 at the
// end of input, 1 for bad input and 2 for a failed test of the scan.
#include <string>

#include "common/evaluator_program.hpp"
#include "cubic/morvane.hpp"

int main(int argc, char** argv) {
  const std::string usage = common::evaluator_usage(
      "morvane",
      ", where 4 <= n <= 14 and\n"
      "m = n + floor(n/2) (cubic graphs for even n), as `nauty-listg -e -q` writes them.\n"
      "For each graph prints the winning candidate over all pairs of edge subsets that differ\n"
      "in one edge, each field followed by a space:\n"
      "  edge mask kind side x y den0 den1\n",
      "a header outside the rule); 2 when a graph\n"
      "fails a test of the scan (it is disconnected, or has a bridge or a loop). No line is\n"
      "written for the graph concerned, and nothing after it is read.\n");
  return common::evaluator_main(argc, argv, {"morvane", usage.c_str(), true}, cubic::run_morvane);
}
