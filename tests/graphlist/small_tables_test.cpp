// The scans of tables of at most 16 masks against the direct reading, on every Highway target
// this processor supports: the closed form over float lanes (exact_in_floats), over double
// lanes past that (exact_in_doubles), the 64-bit scan past that (narrow_enough) and the
// 128-bit one past that, each on both sides of its bound; under weights that make many candidates
// zero (the R of the closed form) or negative (its n1), ties, failed tests at every mask, and runs
// that mix edge counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphlist/candidates.hpp"
#include "graphlist/pellux.hpp"
#include "tests/graphlist/definitions.hpp"
#include "tests/reference/pellux.hpp"
#include "tests/support/each_target.hpp"
#include "tests/support/in_process.hpp"

namespace graphlist {

namespace {

void expect_agreement(const std::string& input) {
  const common::EvaluatorResult fast = common::run_in_process(run_pellux, input);
  const common::EvaluatorResult direct = common::run_in_process(run_pellux_reference, input);
  ASSERT_EQ(fast.out, direct.out) << input;
  ASSERT_EQ(fast.outcome.status, direct.outcome.status) << input;
  ASSERT_EQ(fast.outcome.graph, direct.outcome.graph) << input;
  ASSERT_EQ(fast.outcome.reason, direct.outcome.reason) << input;
}

// The largest w for which weights of magnitude w on both sides stay below 2^bits:
// 8 * 12^m * 10 w < 2^bits (53 for doubles, 24 for floats).
std::int64_t largest_weight(int m, int bits) {
  common::u128 scale = 80;
  for (int i = 0; i < m; ++i) scale *= 12;
  return static_cast<std::int64_t>(((common::u128{1} << bits) - 1) / scale);
}

std::string weights_text(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
         std::to_string(d) + "\n";
}

TEST(SmallTables, FloatAndDoubleBoundsFlipAtTheLargestCrossProduct) {
  for (int m = 0; m <= 14; ++m) {
    const std::int64_t w = largest_weight(m, 53);
    EXPECT_TRUE(exact_in_doubles(m, {w, w, -w, -w})) << m;
    EXPECT_FALSE(exact_in_doubles(m, {w + 1, w + 1, 0, 0})) << m;
    EXPECT_FALSE(exact_in_doubles(m, {0, 0, 0, -(w + 1) * 10 / 4 - 1})) << m;
    EXPECT_TRUE(narrow_enough(m, {w + 1, w + 1, 0, 0})) << m;  // the 64-bit scan takes over
    const std::int64_t f = largest_weight(m, 24);
    if (f > 0) {
      EXPECT_TRUE(exact_in_floats(m, {f, f, -f, -f})) << m;
    }
    EXPECT_FALSE(exact_in_floats(m, {f + 1, f + 1, 0, 0})) << m;
    EXPECT_FALSE(exact_in_floats(m, {0, 0, 0, -(f + 1) * 10 / 4 - 1})) << m;
    if (f + 1 <= w) {
      EXPECT_TRUE(exact_in_doubles(m, {f + 1, f + 1, 0, 0})) << m;  // doubles take over
    }
  }
}

// Each weight drawn from a pool around the float and the double bounds of the table's edge
// count, zero, small values of both signs and the 64-bit extremes.
TEST(SmallTableTargets, AgreeOnBothSidesOfEveryBound) {
  common::for_each_target([&] {
    std::mt19937_64 rng(2718);
    for (int trial = 0; trial < 1500; ++trial) {
      const int m = static_cast<int>(rng() % 6);  // 5: the first table past the small ones
      const std::int64_t edge = largest_weight(m, 53) + static_cast<std::int64_t>(rng() % 3) - 1;
      const std::int64_t near = largest_weight(m, 24) + static_cast<std::int64_t>(rng() % 3) - 1;
      const std::int64_t pool[] = {
          0,         1,         -1, 2, -3, edge, -edge, edge / 3, edge * 64, -edge * 1024,
          INT64_MAX, INT64_MIN, 0,  0, 7,  near, -near, near / 2, near + 2};
      auto pick = [&] { return pool[rng() % std::size(pool)]; };
      std::int64_t w[4] = {pick(), pick(), pick(), pick()};
      if (trial % 5 == 0) w[2] = w[0], w[3] = w[1];  // tied sides
      std::string input = weights_text(w[0], w[1], w[2], w[3]);
      const int graphs = 1 + static_cast<int>(rng() % 3);
      for (int g = 0; g < graphs; ++g) {
        const int n = 2 + static_cast<int>(rng() % 4);
        const bool connected = m >= n - 1 && rng() % 6 != 0;
        input += graph_text(random_multigraph(rng, n, m, connected));
      }
      expect_agreement(input);
    }
  });
}

// Zero x-weights make the kind 1 and 2 candidates zero wherever the tests pass (R far in),
// a negative one makes them negative from the first mask (n1 at the start), and both sides
// tied make the two sides' candidates equal in pairs.
TEST(SmallTableTargets, ZerosNegativesAndTies) {
  common::for_each_target([&] {
    std::mt19937_64 rng(31415);
    const char* weightings[] = {"0 0 0 0\n",  "0 1 0 1\n",   "0 -1 0 1\n",  "1 0 0 0\n",
                                "0 0 1 0\n",  "-1 0 -1 0\n", "-1 1 1 -1\n", "3 -7 3 -7\n",
                                "0 5 -2 0\n", "2 0 0 -2\n",  "1 1 1 1\n",   "-4 -4 -4 -4\n"};
    for (const char* weights : weightings) {
      for (int trial = 0; trial < 60; ++trial) {
        const int m = static_cast<int>(rng() % 5);
        const int n = 2 + static_cast<int>(rng() % 4);
        expect_agreement(weights + graph_text(random_multigraph(rng, n, m, m >= n - 1)));
      }
    }
  });
}

// Disconnected and failing graphs: the failed test and its mask, whichever group of lanes it
// falls in, before and after good graphs.
TEST(SmallTableTargets, FailedTestsAtEveryMask) {
  common::for_each_target([&] {
    std::mt19937_64 rng(161);
    int failed = 0;
    for (int trial = 0; trial < 600; ++trial) {
      const int m = static_cast<int>(rng() % 5);
      const int n = 2 + static_cast<int>(rng() % 5);
      std::string input = trial % 2 == 0 ? "1 1 1 1\n" : "-2 3 5 -1\n";
      if (trial % 3 == 0) input += graph_text(random_multigraph(rng, 2, 1, true));
      input += graph_text(random_multigraph(rng, n, m, false));
      const common::EvaluatorResult fast = common::run_in_process(run_pellux, input);
      if (fast.outcome.status == common::status_failed_test) ++failed;
      expect_agreement(input);
    }
    EXPECT_GT(failed, 100);
  });
}

// One run through every edge count from 0 to 14 and back, small and large tables mixed, under
// each kind of weights: the plan of the run serves every table.
TEST(SmallTableTargets, RunsMixingEdgeCounts) {
  common::for_each_target([&] {
    std::mt19937_64 rng(99);
    for (const char* weights : {"1 1 1 1\n", "0 1 2 -1\n", "5 -3 -2 7\n"}) {
      std::string input = weights;
      for (int m : {0, 1, 2, 3, 4, 5, 9, 4, 3, 12, 2, 1, 0, 6, 4}) {
        const int n = 2 + static_cast<int>(rng() % 4);
        input += graph_text(random_multigraph(rng, n, m, m >= n - 1));
      }
      expect_agreement(input);
    }
  });
}

}  // namespace

}  // namespace graphlist
