// The scan in its defining order with its vector filter against the plain exact scan, on every
// target: weights from just beyond the fast scan's bound up to the int64 extremes, where
// numerators and cross products come near 2^127 and wrap, on random graphs and the largest
// table; and graphs that fail a test.
#include "cubic/wide_scan.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cubic/fast_scan.hpp"
#include "cubic/morvane.hpp"
#include "cubic/scan.hpp"
#include "tests/cubic/definitions.hpp"
#include "tests/support/each_target.hpp"

namespace cubic {

namespace {

// The transformed table of g in padded rows, its signs as stored (table.hpp).
struct StoredTable {
  Layout layout;
  std::vector<double> sign, tree;
  Planes planes() { return {sign.data(), tree.data()}; }
};

StoredTable stored(const common::Graph& g) {
  CubicEvaluator evaluator;
  const std::vector<Counts> table = evaluator.transformed(g);
  StoredTable s{Layout::padded(static_cast<int>(g.edges.size())), {}, {}};
  s.sign.resize(s.layout.stored_size());
  s.tree.resize(s.layout.stored_size());
  for (std::size_t mask = 0; mask < table.size(); ++mask) {
    s.sign[s.layout.index(mask)] = scaled_sign(table[mask].sign, std::popcount(mask));
    s.tree[s.layout.index(mask)] = static_cast<double>(table[mask].tree);
  }
  return s;
}

// Weights of magnitude 2^e for e from the fast bound of m up to 63, of mixed signs, a few
// exact extremes, and zeros beside large ones.
std::vector<common::Weights> wide_weights(int m, std::mt19937_64& rng) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::int64_t limit = wrap_free_limit(m);
  std::vector<common::Weights> all = {{limit + 1, 1, 1, 1}, {1, 1, -limit - 1, 3},
                                      {max, max, max, max}, {min, min, min, min},
                                      {max, min, 0, 1},     {0, 0, max, -1},
                                      {min, 0, 0, 0},       {limit + 1, -limit, limit, -limit}};
  for (int t = 0; t < 16; ++t) {
    const auto weight = [&] {
      const int e = 40 + static_cast<int>(rng() % 24);  // 2^40 ... 2^63
      const auto magnitude = static_cast<std::int64_t>((rng() >> 1) >> (63 - e));
      return rng() % 4 == 0 ? std::int64_t{static_cast<int>(rng() % 7) - 3}
                            : (rng() % 2 != 0 ? magnitude : -magnitude);
    };
    const common::Weights w{weight(), weight(), weight(), weight()};
    if (!fast_scan_applies(w, m)) all.push_back(w);
  }
  return all;
}

void expect_same_scan(const common::Graph& g, std::mt19937_64& rng) {
  StoredTable s = stored(g);
  for (const common::Weights& w : wide_weights(s.layout.m, rng)) {
    Winner want;
    std::string want_why;
    const bool want_passed = scan(s.planes(), s.layout, w, want, want_why);
    common::for_each_target([&] {
      Winner got;
      std::string why;
      ASSERT_EQ(wide_scan(s.planes(), s.layout, w, got, why), want_passed) << input_text("", {g});
      if (want_passed) {
        ASSERT_EQ(got, want) << w.x_weight0 << ' ' << w.y_weight0 << ' ' << w.x_weight1 << ' '
                             << w.y_weight1 << '\n'
                             << input_text("", {g});
      } else {
        ASSERT_EQ(why, want_why);
      }
    });
  }
}

TEST(WideScan, MatchesThePlainScan) {
  std::mt19937_64 rng(41);
  for (int n = 4; n <= 11; ++n) expect_same_scan(random_bridgeless(n, rng), rng);
  for (int n = 4; n <= 9; ++n) expect_same_scan(random_multigraph(n, rng), rng);
}

TEST(WideScan, MatchesThePlainScanOnTheLargestTable) {
  const std::vector<common::Graph> graphs = read_graphs(MORVANE_FIXTURES "/cubic14.txt");
  ASSERT_EQ(graphs.size(), 1u);
  StoredTable s = stored(graphs[0]);
  const std::int64_t limit = wrap_free_limit(21);
  for (const common::Weights& w :
       {common::Weights{limit + 1, 2, 3, -4}, common::Weights{std::int64_t{1} << 56, 2, 3, -4}}) {
    Winner want, got;
    std::string why;
    ASSERT_TRUE(scan(s.planes(), s.layout, w, want, why));
    common::for_each_target([&] {
      ASSERT_TRUE(wide_scan(s.planes(), s.layout, w, got, why));
      ASSERT_EQ(got, want);
    });
  }
}

}  // namespace

}  // namespace cubic
