// Prints the Highway target that pellux's and morvane's kernels run on this processor, after
// SMALL_GRAPH_SUITE_TARGET as the programs read it (a refused name: their line and status 1);
// with --supported, every target this processor and build can run instead, best first.
#include "common/evaluator/highway_target.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--supported") == 0) {
    for (const std::string& name : common::supported_highway_targets())
      std::printf("%s\n", name.c_str());
    return 0;
  }
  if (const auto status = common::pin_highway_target_from_environment("highway_target", std::cerr))
    return *status;
  std::printf("%s\n", common::highway_target());
  return 0;
}
