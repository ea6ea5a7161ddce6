// Check::evaluate read directly: the recursion over every edge subset with a copied UF per
// branch, the bit-by-bit weighted transform and the scan. Linked under the same search as
// the checkers to build the *_reference programs, whose output the fast ones must match.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "checkers/check.hpp"
#include "checkers/evaluate_domain.hpp"
#include "common/exact/union_find.hpp"

// Keeps "w>=o && o>=0" active in Release too, as in the checkers.
#undef NDEBUG
#include <cassert>

namespace checkers {

template <Variant variant>
void Check::evaluate(int vertices, const EdgeList& edges) {
  // Counted before the domain check, so a rejected graph still counts.
  ++graphs;
  require_evaluate_domain(vertices, edges);
  const int m = static_cast<int>(edges.size());
  const int size = 1 << (m - 4);
  std::vector<std::int64_t> plain_sums(static_cast<std::size_t>(size));
  std::vector<std::int64_t> merged_sums(static_cast<std::size_t>(size));

  // Decides edge d with u holding the components so far, w a factor 3 per base edge taken and k
  // the chords taken. An odd component count adds w, an even one subtracts it. Four base edges
  // forming a forest on 6 vertices give -(1 - 3)^4 = -16.
  auto step = [&](auto& self, int d, common::UF u, int w, int k) -> void {
    if (d == m) {
      plain_sums[static_cast<std::size_t>(k)] += (u.count & 1) != 0 ? w : -w;
      u.join(0, 1);
      merged_sums[static_cast<std::size_t>(k)] += (u.count & 1) != 0 ? w : -w;
      return;
    }
    // The branch without edge d must run before the join changes u.
    self(self, d + 1, u, w, k);
    u.join(edges[static_cast<std::size_t>(d)][0], edges[static_cast<std::size_t>(d)][1]);
    if (d < 4) {
      self(self, d + 1, u, 3 * w, k);
    } else {
      self(self, d + 1, u, w, k | 1 << (d - 4));
    }
  };
  step(step, 0, common::UF::fresh(vertices), 1, 0);

  // Each pass gives one chord weight 1 (low half) or 3 (high half). Plain {16, 146} becomes {162,
  // 454} and merged {56, 196} becomes {252, 644}.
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

  for (int k = 0; k < size; ++k) {
    const std::int64_t o = c == 1 ? plain_sums[static_cast<std::size_t>(k)] : 0;
    const std::int64_t w = merged_sums[static_cast<std::size_t>(k)];
    // Skips weightings with weight 3 on a chord between 2 and 4, before the assertion and the case
    // count.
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
    // By the assertion o is 0 here too, so the ratio would be 0/0; the case still counts.
    if (w == 0) continue;
    const std::int64_t d = w - o;
    const std::int64_t s = w + o;
    // Cross-multiplied to stay in integers: 190/1098 replaces 90/414 because 190 * 414 = 78660 <
    // 90 * 1098 = 98820. The strict comparison keeps the first of equal ratios.
    if (d * best_den < best_num * s) {
      best_num = d;
      best_den = s;
      best_stubs = cur_stubs;
      best_mask = cur_mask;
    }
    // With four edges the only mask is the full one, so proper stays unchanged.
    if (k != size - 1 && d * proper_den < proper_num * s) {
      proper_num = d;
      proper_den = s;
    }
  }
}

// The template body is local to this source file, so the search can link only to variants
// instantiated here.
template void Check::evaluate<sorvin_variant>(int, const EdgeList&);
template void Check::evaluate<kelmar_variant>(int, const EdgeList&);
template void Check::evaluate<dravon_variant>(int, const EdgeList&);

}  // namespace checkers
