// The starting bound of a table of one row: smallest_value lies within a hair of the smallest
// value of the swept candidates and sees every failing test, J >= 1 and K >= 1 included; and the
// fast scan from a bound just below that value asks to scan again, while from a bound just above
// it, it finds the direct reading's winner. On every target.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "cubic/fast_scan.hpp"
#include "cubic/filter.hpp"
#include "cubic/morvane.hpp"
#include "tests/cubic/definitions.hpp"
#include "tests/reference/morvane.hpp"
#include "tests/support/each_target.hpp"

namespace cubic {

namespace {

// Weights of several sign classes and forms (ratio and general checks), none zero everywhere.
const std::vector<common::Weights> weight_sets = {
    {1, 1, 1, 1},  {2, 3, 5, 7},  {1, 2, 4, -4},    {1, -2, 1, -2},
    {-1, 2, 3, 4}, {2, 1, -1, 3}, {-8, -8, -8, -8}, {16777216, -16777216, 16777216, 1}};

struct Row {
  std::vector<double> sign, tree;
  bool fails = false;   // some pair fails A >= 0, U >= 1, J >= 1 or K >= 1
  double smallest = 0;  // the smallest swept value, rounded
  bool has_value = false;
};

// The transformed table of g as one stored row, and what the definitions say of it.
Row row_of(const common::Graph& g, const ScanPlan& plan, const common::Weights& w) {
  CubicEvaluator evaluator;
  const std::vector<Counts> table = evaluator.transformed(g);
  const int m = static_cast<int>(g.edges.size());
  Row row;
  for (std::size_t mask = 0; mask < table.size(); ++mask) {
    row.sign.push_back(scaled_sign(table[mask].sign, std::popcount(mask)));
    row.tree.push_back(static_cast<double>(table[mask].tree));
  }
  const auto candidates = candidate_shapes(w);
  for (int k = 0; k < m; ++k)
    for (std::size_t i = 0; i < table.size(); ++i) {
      if ((i >> k & 1) != 0) continue;
      const PairQuantities q = pair_quantities(table[i], table[i | (std::size_t{1} << k)]);
      if (q.a < 0 || q.u < 1 || q.j < 1 || q.k < 1) row.fails = true;
      if (first_failed_test(q) != 0) continue;
      const int pc = std::popcount(i);
      for (std::size_t c = 0; c < 6; ++c) {
        if (!plan.checked[c]) continue;
        const CandidateShape& s = candidates[c];
        // 2^pc (alpha U + gamma A) / (delta J + epsilon K), in long double: near enough here.
        const long double value =
            std::ldexp(static_cast<long double>(s.alpha * q.u + s.gamma * q.a), pc) /
            static_cast<long double>(s.delta * q.j + s.epsilon * q.k);
        if (!row.has_value || value < row.smallest) row.smallest = static_cast<double>(value);
        row.has_value = true;
      }
    }
  return row;
}

TEST(StartingBound, NearTheSmallestValueAndFailingTests) {
  std::mt19937_64 rng(31);
  for (const common::Weights& w : weight_sets) {
    const ScanPlan plan = scan_plan(w);
    ASSERT_FALSE(plan.zeros);
    for (int n = 4; n <= 8; ++n) {
      const common::Graph g = n % 2 == 0 ? random_bridgeless(n, rng) : random_multigraph(n, rng);
      const Row row = row_of(g, plan, w);
      common::for_each_target([&] {
        const std::optional<double> value =
            smallest_value({row.sign.data(), row.tree.data()}, static_cast<int>(g.edges.size()),
                           sweep_checks(plan, 1.0).data(), plan.variant);
        ASSERT_EQ(!value, row.fails) << input_text("", {g});
        if (value) {
          ASSERT_LE(std::fabs(*value - row.smallest), 0x1p-30 * std::fabs(row.smallest))
              << *value << " against " << row.smallest;
        }
      });
    }
  }
}

TEST(StartingBound, BelowTheSmallestValueScansAgainAboveItFindsTheWinner) {
  std::mt19937_64 rng(32);
  for (const common::Weights& w : weight_sets) {
    const ScanPlan plan = scan_plan(w);
    for (int n = 4; n <= 8; ++n) {
      const common::Graph g = random_bridgeless(n, rng);
      const int m = static_cast<int>(g.edges.size());
      const Row row = row_of(g, plan, w);
      std::vector<Counts> table = reference_fill(g);
      reference_transform(table);
      Winner want;
      std::string why;
      ASSERT_TRUE(reference_scan(table, m, w, want, why));
      const Layout layout = Layout::padded(m);
      const Planes planes{const_cast<double*>(row.sign.data()),
                          const_cast<double*>(row.tree.data())};
      const double margin = 0x1p-20 * std::fabs(row.smallest);
      common::for_each_target([&] {
        FastScan below(layout, w, plan, row.smallest - margin);
        below.low_block(planes, 0);
        ASSERT_FALSE(below.failed());
        EXPECT_EQ(below.result(), FastScan::Result::unbounded) << input_text("", {g});
        FastScan above(layout, w, plan, row.smallest + margin);
        above.low_block(planes, 0);
        ASSERT_EQ(above.result(), FastScan::Result::found) << input_text("", {g});
        EXPECT_EQ(above.winner(), want) << input_text("", {g});
      });
    }
  }
}

}  // namespace

}  // namespace cubic
