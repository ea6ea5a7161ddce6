// morvane: the cubic-graph evaluator on standard input and output; the exit status is 0 at the
// end of input, 1 for bad input and 2 for a failed test of the scan.
#include <iostream>

#include "cubic/morvane.hpp"

int main() {
  std::ios::sync_with_stdio(false);
  return run_morvane(*std::cin.rdbuf(), std::cout).status;
}
