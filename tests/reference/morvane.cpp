// The direct reading of morvane; see morvane.hpp.
#include "tests/reference/morvane.hpp"

#include <bit>

#include "common/exact/int128.hpp"
#include "common/exact/smallest_fraction.hpp"
#include "common/exact/union_find.hpp"
#include "cubic/candidates.hpp"
#include "cubic/limits.hpp"
#include "cubic/spanning_edges.hpp"

namespace cubic {

// Entry i stands for the edge subset whose bits are set in i, and each subset is joined from
// scratch. For a triangle, i = 3 joins all three vertices with two edges, giving sign 1 and tree
// 1; i = 7 has one edge too many, so tree is 0.
std::vector<Counts> reference_fill(const common::Graph& graph) {
  const int n = graph.n;
  const std::size_t size = std::size_t{1} << graph.edges.size();
  std::vector<Counts> table(size);
  for (std::size_t i = 0; i < size; ++i) {
    common::UF uf = common::UF::fresh(n);
    // Clears the lowest set bit each round, so the loop runs once per edge in the subset.
    for (std::size_t rest = i; rest != 0; rest &= rest - 1) {
      const auto e = static_cast<std::size_t>(std::countr_zero(rest));
      uf.join(graph.edges[e][0], graph.edges[e][1]);
    }
    table[i].sign = uf.count % 2 == 1 ? 1 : -1;
    // Connected with exactly n - 1 edges means a spanning tree.
    table[i].tree = uf.count == 1 && std::popcount(i) == n - 1 ? 1 : 0;
  }
  return table;
}

// Works in place, one edge bit at a time. Afterwards entry i sums over all subsets: for sign, an
// edge in the subset weighs 3 where its bit in i is clear and 1 where it is set; for tree, a clear
// bit weighs edges inside by 2, and a set bit weighs those outside by 2.
void reference_transform(std::vector<Counts>& table) {
  const std::size_t size = table.size();
  for (std::size_t h = 1; h < size; h *= 2) {
    for (std::size_t j = 0; j < size; j += 2 * h) {
      for (std::size_t t = j; t < j + h; ++t) {
        Counts& lo = table[t];
        Counts& hi = table[t + h];
        // Both new values need both old ones, and lo and hi refer into the table, so the old
        // values are copied first.
        const std::int64_t ls = lo.sign, hs = hi.sign, lt = lo.tree, ht = hi.tree;
        lo.sign = ls + 3 * hs;
        hi.sign = ls + hs;
        lo.tree = lt + 2 * ht;
        hi.tree = ht + 2 * lt;
      }
    }
  }
}

namespace {

// Computes (x * wx + y * wy) * 2^shift in 128 bits: 3, 1, weights 5 and 7, shift 2 give 12 * 5 + 4
// * 7 = 88.
common::i128 numerator(std::int64_t x, std::int64_t y, std::int64_t wx, std::int64_t wy,
                       int shift) {
  const common::i128 xs = common::wrapping_shl(static_cast<common::i128>(x), shift);
  const common::i128 ys = common::wrapping_shl(static_cast<common::i128>(y), shift);
  return common::wrapping_add(common::wrapping_mul(xs, static_cast<common::i128>(wx)),
                              common::wrapping_mul(ys, static_cast<common::i128>(wy)));
}

}  // namespace

// On false, `why` names the first failed test and `winner` may hold a candidate from earlier
// pairs, so use it only after true.
bool reference_scan(const std::vector<Counts>& table, int m, const common::Weights& w,
                    Winner& winner, std::string& why) {
  common::SmallestFraction smallest;
  winner = Winner{};
  for (int edge = 0; edge < m; ++edge) {
    const std::size_t bit = std::size_t{1} << edge;
    for (std::size_t i = 0; i < table.size(); ++i) {
      // Each pair is visited from its member without the edge, which also keeps i + bit inside the
      // table.
      if ((i & bit) != 0) continue;
      const std::int64_t s0 = table[i].sign, s1 = table[i + bit].sign;
      const std::int64_t t0 = table[i].tree, t1 = table[i + bit].tree;
      // Solves s0 = 6u + 4a, s1 = 2(u + a), t0 = j + 2k and t1 = 2j + k. For 10, 4, 5, 4 this
      // gives u = 1, a = 1, r = 2, j = 1, k = 2. The divisions truncate, so the equalities tested
      // below also catch remainders.
      const std::int64_t u = s0 / 2 - s1;
      const std::int64_t a = (3 * s1 - s0) / 2;
      const std::int64_t r = a + u;
      const std::int64_t j = (2 * t1 - t0) / 3;
      const std::int64_t k = (2 * t0 - t1) / 3;
      const bool tests[8] = {6 * u + 4 * a == s0, s1 == 2 * r, t0 == j + 2 * k, a >= 0, u >= 1,
                             t1 == 2 * j + k,     j >= 1,      k >= 1};
      for (int test = 0; test < 8; ++test) {
        if (!tests[test]) {
          why =
              failed_test_reason(test + 1, PairQuantities{s0, s1, t0, t1, u, a, r, j, k}, edge, i);
          return false;
        }
      }
      const int pc = std::popcount(i);
      // Each row holds x, y and the denominators for side 0 and side 1; the values above give 14,
      // 4, 4, 12 in the first. The tests j >= 1 and k >= 1 keep every denominator positive.
      const std::int64_t kinds[3][4] = {{9 * u + 5 * a, 4 * a, 4 * j, 4 * j + 4 * k},
                                        {3 * r, 0, 2 * j, 5 * j + 2 * k},
                                        {r, 0, j, 4 * j + k}};
      for (int kind = 0; kind < 3; ++kind) {
        const std::int64_t* v = kinds[kind];
        for (int side = 0; side < 2; ++side) {
          const common::i128 num = side == 0
                                       ? numerator(v[0], v[1], w.x_weight0, w.y_weight0, pc + kind)
                                       : numerator(v[0], v[1], w.x_weight1, w.y_weight1, pc + kind);
          // The winner changes only when the offer is accepted, so it stays in step with the
          // fraction kept.
          if (smallest.offer(num, v[2 + side]))
            winner = {edge, static_cast<std::int64_t>(i), kind, side, v[0], v[1], v[2], v[3]};
        }
      }
    }
  }
  return true;
}

common::Outcome run_morvane_reference(std::streambuf& in, std::ostream& out,
                                      const common::RunControl& control) {
  return common::drive(
      in, out, header_rule, control,
      [&](const common::Graph& graph, const common::Weights& weights, common::WinnerFields& fields,
          std::string& why) {
        std::vector<Counts> table = reference_fill(graph);
        reference_transform(table);
        Winner win;
        // A failed graph returns before its result line is written.
        if (!reference_scan(table, static_cast<int>(graph.edges.size()), weights, win, why)) {
          add_shape_note(graph, why);
          return false;
        }
        out << win.edge << ' ' << win.mask << ' ' << win.kind << ' ' << win.side << ' ' << win.x
            << ' ' << win.y << ' ' << win.den0 << ' ' << win.den1 << ' ' << '\n';
        // The same values in the same order as the printed line, without the edge.
        fields = {win.mask, win.kind, win.side, win.x, win.y, win.den0, win.den1};
        return true;
      });
}

}  // namespace cubic
