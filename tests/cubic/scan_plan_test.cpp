// The fast scan's plan against the pairs of real transformed tables: each candidate shape gives
// the candidate's exact numerator and denominator, within the bounds of candidates.hpp; at every
// pair the first smallest of the candidates the sweep must see is a swept one; and the plan's
// fields agree with each other, for weights of every sign class up to the cap and beyond it.
#include "cubic/scan_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "cubic/candidates.hpp"
#include "cubic/morvane.hpp"
#include "tests/cubic/definitions.hpp"

namespace cubic {

namespace {

using common::i128;

std::int64_t random_weight(std::mt19937_64& rng, std::int64_t limit) {
  switch (rng() % 4) {
    case 0:
      return 0;
    case 1:
      return static_cast<std::int64_t>(rng() % 13) - 6;
    default:
      return static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(2 * limit + 1)) - limit;
  }
}

common::Weights random_weights(std::mt19937_64& rng, std::int64_t limit) {
  return {random_weight(rng, limit), random_weight(rng, limit), random_weight(rng, limit),
          random_weight(rng, limit)};
}

struct Value {
  i128 num;
  std::int64_t den;
};

// Calls visit(pc, q, values of the six candidates) at every pair of g's table.
template <class Visit>
void each_pair(const common::Graph& g, const common::Weights& w, Visit&& visit) {
  CubicEvaluator evaluator;
  const std::vector<Counts> table = evaluator.transformed(g);
  const int m = static_cast<int>(g.edges.size());
  for (int k = 0; k < m; ++k)
    for (std::size_t i = 0; i < table.size(); ++i) {
      if ((i >> k & 1) != 0) continue;
      const PairQuantities q = pair_quantities(table[i], table[i | (std::size_t{1} << k)]);
      ASSERT_EQ(first_failed_test(q), 0);
      const int pc = std::popcount(i);
      const auto kinds = pair_kinds(q);
      std::array<Value, 6> values{};
      for (std::size_t c = 0; c < 6; ++c) {
        const KindValues& v = kinds[c / 2];
        const int shift = pc + static_cast<int>(c / 2);
        values[c] =
            c % 2 == 0
                ? Value{candidate_numerator(v.x, v.y, w.x_weight0, w.y_weight0, shift), v.den0}
                : Value{candidate_numerator(v.x, v.y, w.x_weight1, w.y_weight1, shift), v.den1};
      }
      visit(pc, q, values);
    }
}

TEST(ScanPlan, ShapesGiveEveryCandidateWithinItsBounds) {
  std::mt19937_64 rng(31);
  for (int trial = 0; trial < 12; ++trial) {
    const common::Graph g = random_bridgeless(4 + 2 * (trial % 4), rng);
    const int m = static_cast<int>(g.edges.size());
    const std::int64_t limit = trial % 2 == 0 ? 1000 : fast_weight_limit;
    const common::Weights w = random_weights(rng, limit);
    const auto shapes = candidate_shapes(w);
    const i128 largest_den = max_denominator(m);
    i128 four = 1;  // 4^(m-1)
    for (int e = 1; e < m; ++e) four *= 4;
    each_pair(g, w, [&](int pc, const PairQuantities& q, const std::array<Value, 6>& values) {
      for (std::size_t c = 0; c < 6; ++c) {
        const CandidateShape& s = shapes[c];
        ASSERT_EQ(values[c].num, (i128{s.alpha} * q.u + i128{s.gamma} * q.a) << pc) << c;
        ASSERT_EQ(values[c].den, s.delta * q.j + s.epsilon * q.k) << c;
        ASSERT_LE(values[c].den, largest_den);
        const i128 magnitude = values[c].num < 0 ? -values[c].num : values[c].num;
        ASSERT_LE(magnitude, 9 * i128{limit} * four);
      }
    });
  }
}

// At every pair the first smallest of the candidates the sweep must see (all but those zero
// everywhere; with one zero everywhere, those that can be negative) is a swept candidate: so
// the first smallest of the whole order is one too.
TEST(ScanPlan, EveryPairsFirstSmallestIsSwept) {
  std::mt19937_64 rng(32);
  int swept_out = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const common::Graph g = random_bridgeless(4 + 2 * (trial % 3), rng);
    const common::Weights w = random_weights(rng, 50);
    const ScanPlan plan = ScanPlan::of(w);
    const auto shapes = candidate_shapes(w);
    std::array<bool, 6> seen{};
    for (std::size_t c = 0; c < 6; ++c) {
      const bool zero = shapes[c].alpha == 0 && shapes[c].gamma == 0;
      const bool can_be_negative = shapes[c].alpha < 0 || shapes[c].gamma < 0;
      seen[c] = !zero && (!plan.zeros || can_be_negative);
      if (seen[c] && !plan.checked[c]) ++swept_out;
    }
    each_pair(g, w, [&](int, const PairQuantities&, const std::array<Value, 6>& values) {
      std::size_t first = 6;
      for (std::size_t c = 0; c < 6; ++c) {
        if (!seen[c]) continue;
        if (first == 6 || values[c].num * values[first].den < values[first].num * values[c].den)
          first = c;
      }
      ASSERT_TRUE(first == 6 || plan.checked[first]) << first;
    });
  }
  EXPECT_GT(swept_out, 20);  // the sweep leaves candidates out, not only keeps them all
}

TEST(ScanPlan, FieldsAgreeUpToTheCapAndNoPlanBeyondIt) {
  std::mt19937_64 rng(33);
  for (int trial = 0; trial < 20000; ++trial) {
    const common::Weights w = random_weights(rng, trial % 2 == 0 ? 7 : weight_cap);
    const ScanPlan plan = ScanPlan::of(w);
    const auto shapes = candidate_shapes(w);
    ASSERT_TRUE(compiled(plan.variant));
    ASSERT_EQ(plan.checked, swept(w));
    ASSERT_EQ(plan.variant.active,
              static_cast<int>(std::count(plan.checked.begin(), plan.checked.end(), true)));
    ASSERT_EQ(plan.zeros, std::any_of(shapes.begin(), shapes.end(), [](const CandidateShape& s) {
                return s.alpha == 0 && s.gamma == 0;
              }));
    std::size_t next = 0;
    for (std::size_t c = 0; c < 6; ++c) {
      if (!plan.checked[c]) continue;
      ASSERT_EQ(plan.slot[c], next);
      const CandidateShape& s = plan.shapes[next++];
      ASSERT_TRUE(s.alpha == shapes[c].alpha && s.gamma == shapes[c].gamma &&
                  s.delta == shapes[c].delta && s.epsilon == shapes[c].epsilon);
    }
  }
  for (const common::Weights& w : std::vector<common::Weights>{
           {weight_cap + 1, 0, 0, 0}, {1, 1, 1, -weight_cap - 1}, {INT64_MIN, 0, 0, 0}}) {
    const ScanPlan plan = ScanPlan::of(w);
    EXPECT_FALSE(compiled(plan.variant));
    for (int m = 6; m <= 21; ++m) EXPECT_FALSE(fast_scan_applies(w, m, plan)) << m;
  }
  EXPECT_TRUE(fast_scan_applies({weight_cap, -weight_cap, 0, 1}, 19));
}

}  // namespace

}  // namespace cubic
