// The fast scan's double-precision filter against exact comparisons: on real transformed tables,
// with thresholds taken from real candidates (ties included), every pair at which a swept
// candidate is at most the threshold is named by the sweep, and every pair it names is within
// a hair of it; its tests A >= 0 and U >= 1 against the pairs'; on every vector target and in
// every compiled variant, which the weights reach. Then the rule of zero numerators at the
// boundary where the smallest value is exactly 0.
#include "cubic/filter.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/exact/popcount.hpp"
#include "cubic/fast_scan.hpp"
#include "cubic/morvane.hpp"
#include "tests/cubic/definitions.hpp"
#include "tests/reference/morvane.hpp"
#include "tests/support/each_target.hpp"
#include "tests/support/in_process.hpp"

namespace cubic {

namespace {

using common::i128;

struct Value {
  i128 num;
  std::int64_t den;
};

// Candidate c (kind c / 2, side c % 2) of the pair with entries lower, upper and lower mask i.
Value candidate_value(const common::Weights& w, const Counts& lower, const Counts& upper,
                      std::size_t i, std::size_t c) {
  const KindValues v = pair_kinds(pair_quantities(lower, upper))[c / 2];
  const int shift = std::popcount(i) + static_cast<int>(c / 2);
  if (c % 2 == 0) return {candidate_numerator(v.x, v.y, w.x_weight0, w.y_weight0, shift), v.den0};
  return {candidate_numerator(v.x, v.y, w.x_weight1, w.y_weight1, shift), v.den1};
}

// a <= b, and a <= b + |b| 2^-20; exact at the small weights and tables of these tests.
bool at_most(Value a, Value b) {
  return a.num * b.den <= b.num * a.den;
}
bool near(Value a, Value b) {
  const i128 right = b.num * a.den;
  return a.num * b.den * (i128{1} << 20) <= right * (i128{1} << 20) + (right < 0 ? -right : right);
}

// A region of a stored table as the fast scan sweeps it, with the bits it sweeps there: a row,
// or a chunk gathered row after row, as transform_high leaves it.
struct Region {
  std::vector<double> sign, tree;
  int first_q, last_q;            // bits q in [first_q, last_q)
  std::vector<std::size_t> mask;  // of entry b
  SweepRegion where() const { return {sign.data(), tree.data()}; }
  std::size_t size() const { return mask.size(); }
};

// The transformed table of g in the regions of `layout`, the signs as stored (table.hpp).
std::vector<Region> regions_of(const common::Graph& g, const Layout& layout) {
  CubicEvaluator evaluator;
  const std::vector<Counts> table = evaluator.transformed(g);
  const auto region = [&](int first_q, int last_q, std::vector<std::size_t> masks) {
    Region r{{}, {}, first_q, last_q, std::move(masks)};
    for (const std::size_t mask : r.mask) {
      r.sign.push_back(scaled_sign(table[mask].sign, std::popcount(mask)));
      r.tree.push_back(static_cast<double>(table[mask].tree));
    }
    return r;
  };
  std::vector<Region> regions;
  for (std::size_t row = 0; row < layout.rows(); ++row) {
    std::vector<std::size_t> masks;
    for (std::size_t b = 0; b < layout.block_size(); ++b)
      masks.push_back((row << layout.low_bits) + b);
    regions.push_back(region(0, layout.low_bits, masks));
  }
  if (layout.high_bits == 0) return regions;
  const int wb = layout.width_bits();
  for (std::size_t first = 0; first < layout.block_size(); first += layout.chunk_width()) {
    std::vector<std::size_t> masks;
    for (std::size_t b = 0; b < layout.chunk_width() * layout.rows(); ++b)
      masks.push_back(((b >> wb) << layout.low_bits) + first + (b & (layout.chunk_width() - 1)));
    regions.push_back(region(wb, wb + layout.high_bits, masks));
  }
  return regions;
}

// Every pair of every region and bit, numbered in the order region, bit, p.
std::size_t pair_count(const std::vector<Region>& regions) {
  std::size_t n = 0;
  for (const Region& r : regions)
    n += static_cast<std::size_t>(r.last_q - r.first_q) * r.size() / 2;
  return n;
}

// Which pairs the sweep names under `checks`, visiting every group as the fast scan does when
// no pair lowers the best; and whether it saw a failed test.
std::vector<char> named_pairs(const std::vector<Region>& regions,
                              const std::array<SweepCheck, 6>& checks, SweepVariant variant,
                              bool& failed) {
  std::vector<char> named(pair_count(regions));
  failed = false;
  const std::size_t group = sweep_group();
  std::size_t id = 0;
  for (const Region& r : regions) {
    for (int q = r.first_q; q < r.last_q; ++q, id += r.size() / 2) {
      const std::size_t count = r.size() / 2;
      for (std::size_t p = 0; p < count; p += group) {
        const SweepStop stop =
            sweep(PairsOfBit::within(r.where(), q), p, count, checks.data(), variant);
        failed = failed || stop.failed;
        p = stop.at;
        for (std::uint64_t hits = stop.hits; hits != 0; hits &= hits - 1)
          named[id + p + static_cast<std::size_t>(std::countr_zero(hits))] = 1;
      }
    }
  }
  return named;
}

// One weight vector per compiled variant (ReachableVariants checks that they are).
const std::vector<common::Weights> variant_weights = {
    {0, 0, 0, 0},     {-8, -8, -8, -8}, {-4, -8, -8, -8}, {-2, -8, -6, -8}, {1, 0, 1, 1},
    {-2, -8, -8, -8}, {1, 1, 3, 3},     {-1, -8, -8, -8}, {1, 2, 4, -4},    {1, -2, 1, -2},
    {2, 1, -1, 3},    {-1, 2, 3, 4},    {0, 1, 0, 1},     {1, -1, 1, -6},   {1, -6, 1, 1},
    {1, 2, 4, 4},     {0, -6, 0, -6},   {0, -5, 0, -6},   {-3, -6, -6, -5}, {-1, -6, -4, -6},
    {-1, -2, -4, -4}, {-1, -6, -6, -5}, {-1, -2, -6, -6}, {1, -2, 1, -3}};

void check_filter(const common::Graph& g, const Layout& layout, const common::Weights& w,
                  std::mt19937_64& rng) {
  const std::vector<Region> regions = regions_of(g, layout);
  const ScanPlan plan = scan_plan(w);
  // Every pair that passes, the failure of A >= 0 or U >= 1 anywhere, and the swept
  // candidates' values at the passing pairs.
  struct Pair {
    std::size_t at;
    std::vector<Value> values;
  };
  std::vector<Pair> pairs;
  bool fails = false;
  std::size_t id = 0;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    for (int q = regions[r].first_q; q < regions[r].last_q; ++q) {
      for (std::size_t p = 0; p < regions[r].size() / 2; ++p, ++id) {
        const std::size_t b = with_zero_bit(p, q);
        const int bits = std::popcount(regions[r].mask[b]);
        const Counts lower = regions[r].where().entry(b, bits);
        const Counts upper = regions[r].where().entry(b + (std::size_t{1} << q), bits + 1);
        const PairQuantities pq = pair_quantities(lower, upper);
        if (pq.a < 0 || pq.u < 1) fails = true;
        if (first_failed_test(pq) != 0) continue;
        Pair pair{id, {}};
        for (std::size_t c = 0; c < 6; ++c)
          if (plan.checked[c])
            pair.values.push_back(candidate_value(w, lower, upper, regions[r].mask[b], c));
        pairs.push_back(pair);
      }
    }
  }
  // Thresholds: no best yet, the smallest value (every tie of it), and real candidates.
  std::vector<std::pair<bool, Value>> thresholds = {{false, {0, 1}}};
  if (plan.variant.active > 0 && !pairs.empty()) {
    Value smallest = pairs[0].values[0];
    for (const Pair& pair : pairs)
      for (const Value& v : pair.values)
        if (!at_most(smallest, v)) smallest = v;
    thresholds.push_back({true, smallest});
    for (int t = 0; t < 4; ++t) {
      const Pair& pair = pairs[rng() % pairs.size()];
      thresholds.push_back({true, pair.values[rng() % pair.values.size()]});
    }
  }
  for (const auto& [has_best, best] : thresholds) {
    const auto checks = sweep_checks(plan, has_best, best.num, best.den);
    std::vector<char> must(id), may(id);
    for (const Pair& pair : pairs) {
      bool reaches = false, close = false;
      for (const Value& v : pair.values) {
        reaches = reaches || !has_best || at_most(v, best);
        close = close || !has_best || near(v, best);
      }
      must[pair.at] = reaches;
      may[pair.at] = close;
    }
    common::for_each_target([&] {
      bool failed = false;
      const auto named = named_pairs(regions, checks, plan.variant, failed);
      ASSERT_EQ(failed, fails);
      if (plan.variant.shared) {
        // One comparison a candidate, as without the shared left side: the same pairs.
        SweepVariant apart = plan.variant;
        apart.shared = false;
        ASSERT_EQ(named, named_pairs(regions, checks, apart, failed));
      }
      for (std::size_t t = 0; t < must.size(); ++t) {
        ASSERT_TRUE(!must[t] || named[t]) << "a pair at most the threshold is not named: " << t;
        // (A pair that fails a test has no meaningful value: named or not.)
        ASSERT_TRUE(fails || !named[t] || may[t])
            << "a pair far above the threshold is named: " << t;
      }
    });
  }
}

TEST(SweepFilter, NamesEveryPairAtMostTheThresholdAndFewOthers) {
  std::mt19937_64 rng(21);
  for (const common::Weights& w : variant_weights) {
    SCOPED_TRACE(testing::Message()
                 << w.x_weight0 << ' ' << w.y_weight0 << ' ' << w.x_weight1 << ' ' << w.y_weight1);
    for (const int n : {4, 6, 8})
      check_filter(random_bridgeless(n, rng), Layout(n + n / 2), w, rng);
    // A graph that fails A >= 0 or U >= 1 somewhere, and one in padded rows (m = 15).
    check_filter(random_multigraph(7, rng), Layout(10), w, rng);
    if (w.x_weight0 % 2 != 0) check_filter(random_bridgeless(10, rng), Layout::padded(15), w, rng);
  }
}

// Every weight vector of a grid and at random (up to 2^56) reaches a compiled variant, and the
// weights above reach each of them.
TEST(SweepFilter, ReachableVariants) {
  std::set<int> reached, listed;
  const auto reach = [&](const common::Weights& w) {
    const SweepVariant v = sweep_variant(w);
    EXPECT_TRUE(compiled(v));
    reached.insert(variant_code(v));
  };
  for (std::int64_t a = -6; a <= 6; ++a)
    for (std::int64_t b = -6; b <= 6; ++b)
      for (std::int64_t c = -6; c <= 6; ++c)
        for (std::int64_t d = -6; d <= 6; ++d) reach({a, b, c, d});
  std::mt19937_64 rng(22);
  for (int t = 0; t < 20000; ++t) {
    const std::int64_t limit = std::int64_t{1} << (rng() % 57);
    const auto weight = [&] {
      return static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(2 * limit + 1)) - limit;
    };
    reach({weight(), weight(), weight(), weight()});
  }
  const std::set<int> expected(std::begin(compiled_variants), std::end(compiled_variants));
  EXPECT_EQ(reached, expected);
  for (const common::Weights& w : variant_weights) {
    const SweepVariant v = sweep_variant(w);
    listed.insert(variant_code(v));
    EXPECT_TRUE(compiled(v));
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(sweep_variant({1, 2, 4, -4}).active, 5);
  EXPECT_TRUE(sweep_variant({1, -2, 1, -2}).shared);
  EXPECT_FALSE(sweep_variant({1, -2, 1, -3}).shared);
}

// Weights under which kind 0 of side 0 is exactly 0 at the pairs of largest A / U and positive
// elsewhere (9 x U + (5 x + 4 y) A with x = 4p, y = -(9q + 5p) for A / U = p / q), and one step
// to either side: a zero smallest value with nothing zero everywhere (the exact scan decides),
// a negative one, and none. Side 1 keeps every other value positive.
TEST(ZeroRule, SmallestValueExactlyZero) {
  std::mt19937_64 rng(23);
  for (const int n : {4, 6, 8, 10}) {
    const common::Graph g = random_bridgeless(n, rng);
    CubicEvaluator evaluator;
    const std::vector<Counts> table = evaluator.transformed(g);
    const int m = static_cast<int>(g.edges.size());
    std::int64_t p = 0, q = 1;  // the largest A / U
    for (int k = 0; k < m; ++k)
      for (std::size_t i = 0; i < table.size(); ++i) {
        if ((i >> k & 1) != 0) continue;
        const PairQuantities pq = pair_quantities(table[i], table[i | (std::size_t{1} << k)]);
        if (pq.a * q > p * pq.u) p = pq.a, q = pq.u;
      }
    ASSERT_GT(p, 0);
    for (const std::int64_t step : {0, -1, 1}) {
      const common::Weights w{4 * p, -(9 * q + 5 * p) + step, 1, 1};
      ASSERT_TRUE(fast_scan_applies(w, m));
      std::ostringstream weights;
      weights << w.x_weight0 << ' ' << w.y_weight0 << " 1 1";
      const std::string input = input_text(weights.str(), {g});
      const common::EvaluatorResult slow = common::run_in_process(run_morvane_reference, input);
      ASSERT_EQ(slow.outcome.status, 0);
      common::for_each_target([&] {
        const common::EvaluatorResult fast = common::run_in_process(run_morvane, input);
        ASSERT_EQ(fast.out, slow.out) << input;
      });
    }
  }
}

}  // namespace

}  // namespace cubic
