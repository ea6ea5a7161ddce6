// pellux_reference: the direct reading of pellux as a program, for the benchmark and tests.
#include <iostream>

#include "tests/reference/pellux.hpp"

int main() {
  std::ios::sync_with_stdio(false);
  const common::Outcome outcome = graphlist::run_pellux_reference(*std::cin.rdbuf(), std::cout, {});
  std::cout.flush();
  return outcome.status;
}
