// pellux: graphs on standard input, one result line each on standard output. Exit status 0 at
// the end of input, 1 on an input fault or a graph beyond the limits, 2 on a failed test.
#include "common/evaluator/evaluator_help.hpp"
#include "common/evaluator/evaluator_program.hpp"
#include "graphlist/pellux.hpp"

namespace {

const std::string usage = common::evaluator_usage(
    "pellux",
    "Write, for each graph read, the smallest of six candidate fractions over all of\n"
    "its edge subsets.\n"
    "\n"
    "The input is four weights, x_weight0 y_weight0 x_weight1 y_weight1, then graphs,\n"
    "each a vertex count n, an edge count m and m edges u v with 0 <= u, v < n, where\n"
    "2 <= n <= 10 and 0 <= m <= 14, as `nauty-listg -e -q` writes them; loops and\n"
    "repeated edges are allowed. Each graph gets the line\n"
    "  mask kind side x y den0 den1\n"
    "whose value is (x*xw + y*yw) * 2^(b + kind) / den, with xw, yw and den those of\n"
    "the side (side 0: x_weight0, y_weight0, den0; side 1: x_weight1, y_weight1,\n"
    "den1) and b the number of edges in mask.\n"
    "\n",
    "a malformed or out-of-range token, fewer than four weights,\n"
    "     a cut-short graph or a graph beyond the limits; nothing after it is read\n");

}  // namespace

int main(int argc, char** argv) {
  return common::evaluator_main(argc, argv, {"pellux", usage.c_str(), true}, graphlist::run_pellux);
}
