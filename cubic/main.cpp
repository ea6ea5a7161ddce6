// morvane: the cubic-graph evaluator on standard input and output; the exit status is 0 at the
// end of input, 1 for bad input and 2 for a failed test of the scan.
#include "common/evaluator/evaluator_help.hpp"
#include "common/evaluator/evaluator_program.hpp"
#include "cubic/morvane.hpp"

namespace {

const std::string usage = common::evaluator_usage(
    "morvane",
    "Write, for each graph read, the smallest candidate fraction over all pairs of\n"
    "edge subsets that differ in one edge.\n"
    "\n"
    "The input is four weights, x_weight0 y_weight0 x_weight1 y_weight1, then graphs,\n"
    "each a vertex count n, an edge count m and m edges u v with 0 <= u, v < n, where\n"
    "4 <= n <= 14 and m = n + floor(n/2) (cubic graphs for even n), as\n"
    "`nauty-listg -e -q` writes them. Each graph gets the line, each field followed\n"
    "by a space,\n"
    "  edge mask kind side x y den0 den1\n"
    "whose value is (x*xw + y*yw) * 2^(b + kind) / den, with xw, yw and den those of\n"
    "the side (side 0: x_weight0, y_weight0, den0; side 1: x_weight1, y_weight1,\n"
    "den1) and b the number of edges in mask; the pair is mask and mask + 2^edge.\n"
    "\n",
    "a malformed or out-of-range token, fewer than four weights,\n"
    "     a cut-short graph or a header outside the rule; nothing after it is read\n");

}  // namespace

int main(int argc, char** argv) {
  return common::evaluator_main(argc, argv, {"morvane", usage.c_str(), true}, cubic::run_morvane);
}
