// The scan's start past the masks that cannot change its outcome, against the direct reading:
// every sign class of the four weights (each below, at and above 0), with magnitudes on both
// sides of 2^24, on random multigraphs whose first failing or negative mask falls anywhere; on
// every Highway target this processor supports.
#include "graphlist/scan_start.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphlist/fill.hpp"
#include "graphlist/pellux.hpp"
#include "graphlist/transform.hpp"
#include "tests/graphlist/definitions.hpp"
#include "tests/reference/pellux.hpp"
#include "tests/support/each_target.hpp"
#include "tests/support/in_process.hpp"

namespace graphlist {

namespace {

constexpr std::int64_t two_24 = std::int64_t{1} << 24;

std::size_t start_of(const common::Graph& graph, const common::Weights& weights) {
  const int m = static_cast<int>(graph.edges.size());
  SubsetTable subsets;
  return scan_start(subsets.fill(graph, true), m, weights);
}

TEST(ScanStart, EverySignClassAgreesWithDirectReading) {
  common::for_each_target([&] {
    const std::int64_t magnitudes[] = {1, 2, 3, 7, 1000, two_24 - 1, two_24, two_24 + 1};
    std::mt19937_64 rng(8128);
    int interior_starts = 0;
    for (int signs = 0; signs < 81; ++signs) {
      std::int64_t w[4];
      for (int i = 0, s = signs; i < 4; ++i, s /= 3) {
        w[i] = (s % 3 - 1) * magnitudes[rng() % std::size(magnitudes)];
      }
      const common::Weights weights{w[0], w[1], w[2], w[3]};
      for (int trial = 0; trial < 6; ++trial) {
        const int n = 2 + static_cast<int>(rng() % 7);
        const int m = std::max(n - 1, static_cast<int>(rng() % 12));
        const common::Graph graph = random_multigraph(rng, n, m, trial % 6 != 0);
        const std::size_t start = start_of(graph, weights);
        if (start != 0 && start + 1 != std::size_t{1} << m) ++interior_starts;
        const std::string input = std::to_string(w[0]) + " " + std::to_string(w[1]) + " " +
                                  std::to_string(w[2]) + " " + std::to_string(w[3]) + "\n" +
                                  graph_text(graph);
        const common::EvaluatorResult fast = common::run_in_process(run_pellux, input);
        const common::EvaluatorResult direct = common::run_in_process(run_pellux_reference, input);
        ASSERT_EQ(fast.out, direct.out) << input;
        ASSERT_EQ(fast.outcome.status, direct.outcome.status) << input;
        ASSERT_EQ(fast.outcome.reason, direct.outcome.reason) << input;
      }
    }
    EXPECT_GT(interior_starts, 5);  // the cases reach starts inside the table, not only its ends
  });
}

}  // namespace

}  // namespace graphlist
