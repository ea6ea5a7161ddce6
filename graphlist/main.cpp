// pellux: graphs on standard input, one result line each on standard output. Exit status 0 at
// the end of input, 1 on an input fault or a graph beyond the limits, 2 on a failed test.
#include <iostream>

#include "graphlist/pellux.hpp"

int main() {
  std::ios::sync_with_stdio(false);
  const Outcome outcome = run_pellux(*std::cin.rdbuf(), std::cout);
  std::cout.flush();
  return outcome.status;
}
