// Prints the Highway target that pellux's and morvane's kernels run on this processor.
#include "common/evaluator/highway_target.hpp"

#include <cstdio>

int main() {
  std::printf("%s\n", common::highway_target());
  return 0;
}
