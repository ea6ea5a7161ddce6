// The 64-bit exact scan of small tables: its bound flips exactly where the largest cross
// product would reach 2^63, and on both sides of it, and far past it, pellux agrees with the
// direct reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "graphlist/candidates.hpp"
#include "graphlist/pellux.hpp"
#include "tests/graphlist/definitions.hpp"
#include "tests/reference/pellux.hpp"
#include "tests/support/in_process.hpp"

namespace graphlist {

namespace {

// The largest w for which all four weights w still pass: 10 w * 8 * 12^m < 2^63.
std::int64_t largest_narrow_weight(int m) {
  common::u128 scale = 80;
  for (int i = 0; i < m; ++i) scale *= 12;
  return static_cast<std::int64_t>((narrow_limit - 1) / scale);
}

TEST(NarrowFraction, BoundFlipsAtTheLargestCrossProduct) {
  for (int m = 0; m <= 14; ++m) {
    const std::int64_t w = largest_narrow_weight(m);
    EXPECT_TRUE(narrow_enough(m, {w, w, -w, -w})) << m;
    EXPECT_FALSE(narrow_enough(m, {w + 1, w + 1, 0, 0})) << m;  // 10 (w + 1): past the limit
    EXPECT_FALSE(narrow_enough(m, {0, 0, 0, -(w + 1) * 10 / 4 - 1})) << m;
    EXPECT_FALSE(narrow_enough(m, {INT64_MIN, 0, 0, 0})) << m;
  }
}

TEST(NarrowFraction, SmallTablesAgreeWithDirectReadingOnBothSides) {
  std::mt19937_64 rng(64);
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 2 + static_cast<int>(rng() % 4);
    const int m = static_cast<int>(rng() % 5);
    // At the bound, or past it by up to 2^7, where 64-bit products would wrap.
    const std::int64_t edge = (largest_narrow_weight(m) + static_cast<std::int64_t>(rng() % 3) - 1)
                              << (trial % 2 == 0 ? 0 : rng() % 8);
    std::string input;
    for (int i = 0; i < 4; ++i) {
      const std::int64_t pick[] = {edge, -edge, 0, 1, -3, edge / 7};
      input += std::to_string(pick[rng() % 6]) + (i < 3 ? " " : "\n");
    }
    input += graph_text(random_multigraph(rng, n, m, m >= n - 1 && rng() % 4 != 0));
    const common::EvaluatorResult fast = common::run_in_process(run_pellux, input);
    const common::EvaluatorResult direct = common::run_in_process(run_pellux_reference, input);
    ASSERT_EQ(fast.out, direct.out) << input;
    ASSERT_EQ(fast.outcome.status, direct.outcome.status) << input;
    ASSERT_EQ(fast.outcome.reason, direct.outcome.reason) << input;
  }
}

}  // namespace

}  // namespace graphlist
