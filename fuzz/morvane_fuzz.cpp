// libFuzzer entry for morvane: standard input is the fuzz input. Runs whose graphs all have at
// most 10 vertices (2^15 subsets) are compared with the direct reference; beyond that the
// reference takes too long for a fuzzing loop, and the tests compare the large graphs.
#include <algorithm>
#include <sstream>

#include "cubic/limits.hpp"
#include "cubic/morvane.hpp"
#include "fuzz/fuzz_one.hpp"
#include "tests/reference/morvane.hpp"

namespace cubic {
namespace {

constexpr int largest_compared_n = 10;
int largest_n = 0;

std::string recording_header(int n, int m) {
  std::string refused = header_rule(n, m);
  if (refused.empty()) largest_n = std::max(largest_n, n);
  return refused;
}

bool small_graphs_only(const std::string& input) {
  largest_n = 0;
  std::stringbuf in(input);
  std::ostringstream out;
  common::drive(in, out, recording_header, {},
                [](const common::Graph&, const common::Weights&, common::WinnerFields&,
                   std::string&) { return true; });
  return largest_n <= largest_compared_n;
}

}  // namespace
}  // namespace cubic

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return common::fuzz_one<cubic::run_morvane, cubic::run_morvane_reference,
                          cubic::small_graphs_only>(data, size);
}
