// Check::evaluate read directly: the recursion over every edge subset with a copied UF per
// branch, the bit-by-bit weighted transform, and a scan of its own: it collects the ratios of
// a graph in lowest terms, takes their smallest at the end, compares in 128 bits and stores
// the fractions reduced (the report line prints the same). Linked under the same search as
// the checkers to build the *_reference programs, whose output the fast ones must match.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "checkers/check.hpp"
#include "checkers/evaluate_domain.hpp"
#include "common/exact/int128.hpp"
#include "common/exact/union_find.hpp"

// Keeps "w>=o && o>=0" active in Release too, as in the checkers.
#undef NDEBUG
#include <cassert>

namespace checkers {

namespace {

// A ratio in lowest terms, with a positive denominator.
struct Ratio {
  std::int64_t num;
  std::int64_t den;
};

Ratio lowest_terms(std::int64_t num, std::int64_t den) {
  const std::int64_t divisor = std::gcd(num, den);
  return {num / divisor, den / divisor};
}

// x < y by value; the cross products of two 64-bit parts are exact in 128 bits.
bool smaller(const Ratio& x, const Ratio& y) {
  return common::i128{x.num} * y.den < common::i128{y.num} * x.den;
}

}  // namespace

template <Variant variant>
void Check::evaluate(int vertices, const EdgeList& edges) {
  ++graphs;
  require_evaluate_domain(vertices, edges);
  const int m = static_cast<int>(edges.size());
  const int size = 1 << (m - 4);
  std::vector<std::int64_t> plain_sums(static_cast<std::size_t>(size));
  std::vector<std::int64_t> merged_sums(static_cast<std::size_t>(size));

  auto step = [&](auto& self, int d, common::UF u, int w, int k) -> void {
    if (d == m) {
      plain_sums[static_cast<std::size_t>(k)] += (u.count & 1) != 0 ? w : -w;
      u.join(0, 1);
      merged_sums[static_cast<std::size_t>(k)] += (u.count & 1) != 0 ? w : -w;
      return;
    }
    self(self, d + 1, u, w, k);
    u.join(edges[static_cast<std::size_t>(d)][0], edges[static_cast<std::size_t>(d)][1]);
    if (d < 4) {
      self(self, d + 1, u, 3 * w, k);
    } else {
      self(self, d + 1, u, w, k | 1 << (d - 4));
    }
  };
  step(step, 0, common::UF::fresh(vertices), 1, 0);

  for (int h = 1; h < size; h *= 2) {
    for (int t = 0; t < size; t += 2 * h) {
      for (int i = t; i < t + h; ++i) {
        for (std::vector<std::int64_t>* table : {&plain_sums, &merged_sums}) {
          std::vector<std::int64_t>& tab = *table;
          const std::int64_t a = tab[static_cast<std::size_t>(i)];
          const std::int64_t b = tab[static_cast<std::size_t>(i + h)];
          tab[static_cast<std::size_t>(i)] = a + b;
          tab[static_cast<std::size_t>(i + h)] = a + 3 * b;
        }
      }
    }
  }

  common::UF whole = common::UF::fresh(vertices);
  for (const auto& [a, b] : edges) whole.join(a, b);
  const int c = whole.count;

  // Every case's ratio (w - o) / (w + o) in lowest terms, in mask order; without the full
  // mask for the proper one.
  std::vector<Ratio> ratios;
  std::vector<Ratio> proper_ratios;
  for (int k = 0; k < size; ++k) {
    const std::int64_t o = c == 1 ? plain_sums[static_cast<std::size_t>(k)] : 0;
    const std::int64_t w = merged_sums[static_cast<std::size_t>(k)];
    if (variant.chord_filter && shared_leaf != 0) {
      bool match = false;
      for (int p = 4; p < m; ++p) {
        const auto [a, b] = edges[static_cast<std::size_t>(p)];
        if ((a < b ? a : b) == 2 && (a < b ? b : a) == 4 && (k >> (p - 4) & 1) != 0) match = true;
      }
      if (match) continue;
    }
    // clang-format off
    assert(w>=o && o>=0);
    // clang-format on
    ++cases;
    if (w != 0) {
      const Ratio ratio = lowest_terms(w - o, w + o);
      ratios.push_back(ratio);
      if (k != size - 1) proper_ratios.push_back(ratio);
    }
  }

  // The record keeps its fraction unless this graph has a smaller one. Within the graph the
  // first of the smallest is taken (std::min_element), so the record holds the earliest case
  // with the smallest value, and the configuration in hand when that case was scored.
  const auto smallest = std::min_element(ratios.begin(), ratios.end(), smaller);
  if (smallest != ratios.end() && smaller(*smallest, {best_num, best_den})) {
    best_num = smallest->num;
    best_den = smallest->den;
    best_stubs = cur_stubs;
    best_mask = cur_mask;
  }
  const auto smallest_proper =
      std::min_element(proper_ratios.begin(), proper_ratios.end(), smaller);
  if (smallest_proper != proper_ratios.end() &&
      smaller(*smallest_proper, {proper_num, proper_den})) {
    proper_num = smallest_proper->num;
    proper_den = smallest_proper->den;
  }
}

template void Check::evaluate<sorvin_variant>(int, const EdgeList&);
template void Check::evaluate<kelmar_variant>(int, const EdgeList&);
template void Check::evaluate<dravon_variant>(int, const EdgeList&);

}  // namespace checkers
