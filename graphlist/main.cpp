// pellux: graphs on standard input, one result line each on standard output. Exit status 0 at
// the end of input, 1 on an input fault or a graph beyond the limits, 2 on a failed test.
#include <string>

#include "common/evaluator_program.hpp"
#include "graphlist/pellux.hpp"

int main(int argc, char** argv) {
  const std::string usage = common::evaluator_usage(
      "pellux",
      " (2 <= n <= 10, 0 <= m <= 14),\n"
      "as `nauty-listg -e -q` writes them. Loops and repeated edges are allowed.\n"
      "For each graph prints the winning candidate of its scan over all edge subsets:\n"
      "  mask kind side x y den0 den1\n",
      "a graph beyond the limits); 2 when a graph\n"
      "fails a test of the scan (for instance it is disconnected). No line is written for the\n"
      "graph concerned, and nothing after it is read.\n");
  return common::evaluator_main(argc, argv, {"pellux", usage.c_str(), true}, graphlist::run_pellux);
}
