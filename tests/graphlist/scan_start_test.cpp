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

// With both x-weights nonzero the scan's filter starts at the value of the table's last
// candidate (kind 2, side 1 of the last mask) instead of at the first mask's: the winner is
// the last candidate itself, or an earlier one at most its value, or the last mask fails a
// test and the bound is not used; small weights of every sign for y make ties common.
TEST(ScanStart, LastCandidateBoundAgreesWithDirectReading) {
  common::for_each_target([&] {
    std::mt19937_64 rng(4099);
    int last_wins = 0, earlier_wins = 0;
    for (int trial = 0; trial < 300; ++trial) {
      const std::int64_t x0 =
          (trial % 2 == 0 ? 1 : -1) * (1 + static_cast<std::int64_t>(rng() % 3));
      const std::int64_t x1 = (trial % 4 < 2 ? 1 : -1) * (1 + static_cast<std::int64_t>(rng() % 3));
      const std::int64_t y0 = static_cast<std::int64_t>(rng() % 7) - 3;
      const std::int64_t y1 = static_cast<std::int64_t>(rng() % 7) - 3;
      const int n = 2 + static_cast<int>(rng() % 7);
      const int m = std::max(5, n - 1 + static_cast<int>(rng() % 6));  // more than 16 masks
      const common::Graph graph = random_multigraph(rng, n, m, trial % 10 != 0);
      const std::string input = std::to_string(x0) + " " + std::to_string(y0) + " " +
                                std::to_string(x1) + " " + std::to_string(y1) + "\n" +
                                graph_text(graph);
      const common::EvaluatorResult fast = common::run_in_process(run_pellux, input);
      const common::EvaluatorResult direct = common::run_in_process(run_pellux_reference, input);
      ASSERT_EQ(fast.out, direct.out) << input;
      ASSERT_EQ(fast.outcome.status, direct.outcome.status) << input;
      ASSERT_EQ(fast.outcome.reason, direct.outcome.reason) << input;
      const std::string last = std::to_string((1 << m) - 1) + " 2 1 ";
      if (direct.out.rfind(last, 0) == 0) {
        ++last_wins;
      } else if (direct.outcome.status == 0) {
        ++earlier_wins;
      }
    }
    EXPECT_GT(last_wins, 5);     // the bound's own value wins: the filter keeps it
    EXPECT_GT(earlier_wins, 5);  // an earlier candidate below it wins
  });
}

}  // namespace

}  // namespace graphlist
