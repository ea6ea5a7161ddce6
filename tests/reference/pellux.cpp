// pellux read literally; see pellux.hpp. Shares only the input handling with pellux.
#include "tests/reference/pellux.hpp"

#include <array>
#include <bit>
#include <vector>

#include "common/exact/int128.hpp"
#include "common/exact/parity.hpp"
#include "common/exact/smallest_fraction.hpp"
#include "common/exact/union_find.hpp"
#include "graphlist/limits.hpp"

namespace graphlist {

namespace {

using Table = std::vector<std::array<long long, 4>>;

// Row i describes the subgraph of the edges whose bits are set in i. Vertices 0 and 1 must exist,
// as every row joins them.
Table fill(const common::Graph& graph) {
  const int m = static_cast<int>(graph.edges.size());
  Table table(std::size_t{1} << m);
  for (std::size_t i = 0; i < table.size(); ++i) {
    common::UF uf = common::UF::fresh(graph.n);
    for (int j = 0; j < m; ++j)
      if ((i >> j) & 1) uf.join(graph.edges[std::size_t(j)][0], graph.edges[std::size_t(j)][1]);
    const int c = uf.count;
    // The count c has to be read before this join, which alters the union-find. The result is the
    // number of components once 0 and 1 are one vertex.
    const int merged = uf.join(0, 1) ? c - 1 : c;
    const int b = std::popcount(i);
    // The last two columns flag spanning trees: of the graph itself, and of the graph with 0 and 1
    // merged, which has one vertex less and so needs n - 2 edges.
    table[i] = {common::parity_sign(c), common::parity_sign(merged), c == 1 && b == graph.n - 1,
                merged == 1 && b == graph.n - 2};
  }
  return table;
}

// Works in place, one mask bit per pass. Afterwards row t sums all the old rows i: the first two
// columns with a factor 3 for each bit in i but not in t, the last two with a factor 2 for each
// bit where i and t differ.
void transform(Table& table) {
  for (std::size_t half = 1; half < table.size(); half *= 2) {
    for (std::size_t s = 0; s < table.size(); s += 2 * half) {
      for (std::size_t j = s; j < s + half; ++j) {
        auto& lo = table[j];
        auto& hi = table[j + half];
        // Both old rows are copied first, because lo is overwritten before hi is computed from it.
        const auto a = lo;
        const auto b = hi;
        lo = {a[0] + 3 * b[0], a[1] + 3 * b[1], a[2] + 2 * b[2], a[3] + 2 * b[3]};
        hi = {a[0] + b[0], a[1] + b[1], 2 * a[2] + b[2], 2 * a[3] + b[3]};
      }
    }
  }
}

// Holds both denominators whichever side won; side tells which weight pair and denominator gave
// the smallest value.
struct Winner {
  int mask = 0, kind = 0, side = 0;
  long long x = 0, y = 0, den0 = 0, den1 = 0;
};

// False with the reason at the first failed test.
bool scan(const Table& table, const common::Weights& w, Winner& winner, std::string& why) {
  common::SmallestFraction smallest;
  for (std::size_t t = 0; t < table.size(); ++t) {
    const long long p = table[t][0], m = table[t][1], tp = table[t][2], tm = table[t][3];
    const long long h = (m - p) / 2;
    const long long v = 9 * h + 5 * p;
    const long long z = p + h;
    const int b = std::popcount(t);
    // Each kind is {x, y, den0, den1}. For p = 2, m = 4, tp = 2, tm = 1, h is 1, v is 19 and z is
    // 3, giving {19, 8, 8, 12}, {9, 0, 4, 12} and {3, 0, 2, 9}.
    const std::array<std::array<long long, 4>, 3> kinds = {{
        {v, 4 * p, 4 * tp, 4 * (tp + tm)},
        {3 * z, 0, 2 * tp, 5 * tp + 2 * tm},
        {z, 0, tp, 4 * tp + tm},
    }};
    const std::string where = "mask " + std::to_string(t) + ": ";
    // Worked out ahead of the other tests, so that a failure of P or v can mention it as well.
    bool denominators_positive = true;
    for (const auto& k : kinds)
      denominators_positive = denominators_positive && k[2] >= 1 && k[3] >= 1;
    const std::string disconnected = "TP = " + std::to_string(tp) + ": the graph is disconnected";
    const std::string also = denominators_positive ? "" : " (and " + disconnected + ")";
    if (p < 0) return why = where + "P = " + std::to_string(p) + " < 0" + also, false;
    if (v < 1) return why = where + "v = " + std::to_string(v) + " < 1" + also, false;
    if (!denominators_positive) return why = where + disconnected, false;
    // Offers go by mask, then kind, then side, and this order settles which candidate stands when
    // two values tie.
    for (int kind = 0; kind < 3; ++kind) {
      const auto& k = kinds[std::size_t(kind)];
      // The weights are widened before multiplying, so the products are formed in 128 bits.
      const common::i128 num0 = common::wrapping_shl(
          common::i128{w.x_weight0} * k[0] + common::i128{w.y_weight0} * k[1], b + kind);
      if (smallest.offer(num0, k[2])) winner = {int(t), kind, 0, k[0], k[1], k[2], k[3]};
      const common::i128 num1 = common::wrapping_shl(
          common::i128{w.x_weight1} * k[0] + common::i128{w.y_weight1} * k[1], b + kind);
      if (smallest.offer(num1, k[3])) winner = {int(t), kind, 1, k[0], k[1], k[2], k[3]};
    }
  }
  return true;
}

}  // namespace

common::Outcome run_pellux_reference(std::streambuf& in, std::ostream& out,
                                     const common::RunControl& control) {
  auto evaluate = [&](const common::Graph& graph, const common::Weights& weights,
                      common::WinnerFields& fields, std::string& why) {
    Table table = fill(graph);
    transform(table);
    Winner w;
    // A line is written only after every mask has passed, so a failing graph leaves no partial
    // output.
    if (!scan(table, weights, w, why)) return false;
    out << w.mask << ' ' << w.kind << ' ' << w.side << ' ' << w.x << ' ' << w.y << ' ' << w.den0
        << ' ' << w.den1 << '\n';
    fields = {w.mask, w.kind, w.side, w.x, w.y, w.den0, w.den1};
    return true;
  };
  return common::drive(in, out, header_rule, control, evaluate);
}

}  // namespace graphlist
