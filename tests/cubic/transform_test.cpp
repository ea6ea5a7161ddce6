// The transform against the plain passes and the closed forms, the pair quantities against
// their sums over subsets, and the identities of the transformed table the fast scan uses.
#include "cubic/transform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "cubic/candidates.hpp"
#include "cubic/layout.hpp"
#include "cubic/morvane.hpp"
#include "tests/cubic/definitions.hpp"
#include "tests/reference/morvane.hpp"
#include "tests/support/each_target.hpp"

namespace cubic {

namespace {

// The table as morvane fills and transforms it before its scan.
std::vector<Counts> transformed(const common::Graph& g) {
  CubicEvaluator evaluator;
  return evaluator.transformed(g);
}

// A table stored in two planes of `layout`, every other double (the pads) set to `pad`.
struct StoredPlanes {
  std::vector<double> sign, tree;
  Planes planes() { return {sign.data(), tree.data()}; }
  Counts at(const Layout& layout, std::size_t mask) const {
    return {static_cast<std::int64_t>(sign[layout.index(mask)]),
            static_cast<std::int64_t>(tree[layout.index(mask)])};
  }
};

StoredPlanes store(const std::vector<Counts>& table, const Layout& layout, double pad) {
  StoredPlanes stored{std::vector<double>(layout.stored_size(), pad),
                      std::vector<double>(layout.stored_size(), pad)};
  for (std::size_t mask = 0; mask < table.size(); ++mask) {
    stored.sign[layout.index(mask)] = static_cast<double>(table[mask].sign);
    stored.tree[layout.index(mask)] = static_cast<double>(table[mask].tree);
  }
  return stored;
}

// The passes in the evaluator's order, on a table stored in `layout`: the low bits row by row,
// then the high bits chunk by chunk in place.
void transform_in_rows(StoredPlanes& stored, const Layout& layout) {
  for (std::size_t row = 0; row < layout.rows(); ++row)
    transform_low(stored.sign.data() + row * layout.stride,
                  stored.tree.data() + row * layout.stride, layout.block_size());
  std::vector<double> chunk(2 * layout.rows() * layout.chunk_width());
  transform_high(stored.planes(), layout, {chunk.data(), chunk.data() + chunk.size() / 2},
                 [](std::size_t) {});
}

// Arbitrary values, so that a pass applied twice, skipped or misplaced shows; on every target,
// in flat rows and in padded ones, whose pads no pass may touch.
TEST(Transform, MatchesPlainPassesBelowAndAboveTheBlock) {
  std::mt19937_64 rng(3);
  const double pad = 5;
  for (int m = 6; m <= 17; ++m) {
    std::vector<Counts> table(table_size(m));
    for (Counts& c : table)
      c = {static_cast<std::int64_t>(rng() % 7) - 3, static_cast<std::int64_t>(rng() % 2)};
    std::vector<Counts> plain = table;
    reference_transform(plain);
    common::for_each_target([&] {
      for (const Layout& layout : {Layout(m), Layout::padded(m)}) {
        StoredPlanes stored = store(table, layout, pad);
        transform_in_rows(stored, layout);
        std::vector<bool> used(layout.stored_size());
        for (std::size_t mask = 0; mask < table.size(); ++mask) {
          ASSERT_EQ(stored.at(layout, mask), plain[mask]) << "m = " << m << " mask " << mask;
          used[layout.index(mask)] = true;
        }
        for (std::size_t t = 0; t < used.size(); ++t)
          ASSERT_TRUE(used[t] || (stored.sign[t] == pad && stored.tree[t] == pad))
              << "m = " << m << " pad " << t;
      }
    });
  }
}

TEST(Transform, MatchesClosedFormsOnRandomGraphs) {
  std::mt19937_64 rng(4);
  for (int n = 4; n <= 6; ++n) {
    for (int run = 0; run < 3; ++run) {
      const common::Graph g = run == 0 ? random_multigraph(n, rng) : random_bridgeless(n, rng);
      ASSERT_EQ(transformed(g), transformed_by_definition(counts_by_definition(g)))
          << input_text("", {g});
    }
  }
}

// Graphs whose tables span several blocks (m >= 15), with loops and repeated edges, and one
// evaluator reused across sizes as morvane reuses it: its table against the direct reading.
TEST(Transform, EvaluatorTableMatchesDirectReading) {
  std::mt19937_64 rng(9);
  common::for_each_target([&] {
    CubicEvaluator evaluator;
    for (const int n : {14, 10, 12, 4}) {
      const common::Graph g = n % 4 == 0 ? random_bridgeless(n, rng) : random_multigraph(n, rng);
      std::vector<Counts> want = reference_fill(g);
      reference_transform(want);
      ASSERT_EQ(evaluator.transformed(g), want) << "n = " << n << "\n" << input_text("", {g});
    }
  });
}

TEST(PairQuantities, MatchSumsOverSubsets) {
  std::mt19937_64 rng(6);
  for (int n = 4; n <= 6; ++n) {
    for (int run = 0; run < 3; ++run) {
      const common::Graph g = run == 0 ? random_multigraph(n, rng) : random_bridgeless(n, rng);
      const auto filled = counts_by_definition(g);
      const auto table = transformed(g);
      const int m = static_cast<int>(g.edges.size());
      for (int k = 0; k < m; ++k) {
        for (std::uint64_t i = 0; i < table.size(); ++i) {
          if ((i >> k & 1) != 0) continue;
          const PairQuantities q = pair_quantities(table[i], table[i | (std::uint64_t{1} << k)]);
          const PairSums s = pair_sums_by_definition(filled, k, i);
          ASSERT_EQ(q.a, s.a) << "k " << k << " i " << i;
          ASSERT_EQ(2 * q.u, s.b - s.a) << "k " << k << " i " << i;
          ASSERT_EQ(2 * q.r, s.a + s.b) << "k " << k << " i " << i;
          ASSERT_EQ(q.j, s.j) << "k " << k << " i " << i;
          ASSERT_EQ(q.k, s.k) << "k " << k << " i " << i;
        }
      }
    }
  }
}

// Every sign is even and tree values one bit apart sum to a multiple of 3, so the tests
// 6U + 4A = S0, S1 = 2R, T0 = J + 2K and T1 = 2J + K never fail; J >= 1 and K >= 1 hold at
// every mask of an edge or at none.
TEST(PairQuantities, IdentitiesOfTheTransformedTable) {
  std::mt19937_64 rng(8);
  for (int n = 4; n <= 10; ++n) {
    const common::Graph g = random_multigraph(n, rng);
    const auto table = transformed(g);
    const int m = static_cast<int>(g.edges.size());
    for (int k = 0; k < m; ++k) {
      const PairQuantities first = pair_quantities(table[0], table[std::size_t{1} << k]);
      for (std::size_t i = 0; i < table.size(); ++i) {
        if ((i >> k & 1) != 0) continue;
        const PairQuantities q = pair_quantities(table[i], table[i | (std::size_t{1} << k)]);
        ASSERT_EQ(6 * q.u + 4 * q.a, q.s0);
        ASSERT_EQ(q.s1, 2 * q.r);
        ASSERT_EQ(q.t0, q.j + 2 * q.k);
        ASSERT_EQ(q.t1, 2 * q.j + q.k);
        ASSERT_EQ(q.j >= 1, first.j >= 1);
        ASSERT_EQ(q.k >= 1, first.k >= 1);
      }
    }
  }
}

}  // namespace

}  // namespace cubic
