// morvane_reference: the direct reading of morvane as a program, for benchmarks and tests.
#include <iostream>

#include "tests/reference/morvane.hpp"

int main() {
  std::ios::sync_with_stdio(false);
  return cubic::run_morvane_reference(*std::cin.rdbuf(), std::cout, {}).status;
}
