// Check::evaluate: scores one completed graph. Fills the two subset tables, turns their index
// from a chord mask into a weighting mask (chord bit set: weight 3, clear: 1; base edges 3),
// and scans every weighting for the smallest ratio (w - o) / (w + o).
//
// Magnitudes, for m <= max_evaluate_edges = 15 edges (the search produces at most 12):
// - Filled, an entry sums 3^(base edges taken) over the 16 base subsets: at most 4^4.
// - A transform pass over chord bit b maps (lo, hi) to (lo + hi, lo + 3 hi), so an entry
//   bounded by 4^4 * 4^(passes done) stays so: every value, 3 hi included, is at most 4^m.
//   In full, |T[k]| <= sum over all edge subsets of their weight product = 4^4 * 4^(m - 4).
// - The scan reaches d and s only after the assertion, so 0 <= o <= w <= 4^m: then
//   0 <= d <= 4^m and 0 < s <= 2 * 4^m. Every stored fraction is such a pair or the initial
//   1/1, whichever earlier graph (of at most 15 edges too) it came from, so each cross
//   product is at most 4^15 * 2 * 4^15 = 2^61.
// - The bound is tight: with 16 edges, V = 2 and base edges (0, 1), (0, 0), (0, 0), (0, 0),
//   twelve chords (0, 1) store s = 2^33 - 128 at their full mask, and a second graph of
//   sixteen loops at 0 then has d = 2^32, a product past 2^64.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "checkers/check.hpp"
#include "checkers/evaluate_domain.hpp"
#include "checkers/subset_tables.hpp"
#include "checkers/subset_transform.hpp"
#include "common/exact/union_find.hpp"

// The check "w>=o && o>=0" stays active in every build type, Release included, and fails as
// the standard assertion does. NDEBUG is therefore dropped for this file alone, right before
// its last include.
#undef NDEBUG
#include <cassert>

namespace checkers {

namespace {

int component_count(int vertices, const EdgeList& edges) {
  common::UF uf = common::UF::fresh(vertices);
  for (const auto& [a, b] : edges) uf.join(a, b);
  return uf.count;
}

// Bit p - 4 set for every chord p whose smaller endpoint is 2 and larger is 4.
int chords_between_2_and_4(const EdgeList& edges) {
  int positions = 0;
  for (std::size_t p = 4; p < edges.size(); ++p) {
    const auto [a, b] = edges[p];
    if ((a == 2 && b == 4) || (a == 4 && b == 2)) positions |= 1 << (p - 4);
  }
  return positions;
}

}  // namespace

template <Variant variant>
void Check::evaluate(int vertices, const EdgeList& edges) {
  ++graphs;
  require_evaluate_domain(vertices, edges);
  const int size = 1 << (static_cast<int>(edges.size()) - 4);  // at most 2^11
  std::vector<std::int64_t> plain_sums(static_cast<std::size_t>(size));
  std::vector<std::int64_t> merged_sums(static_cast<std::size_t>(size));
  fill_subset_tables(vertices, edges, plain_sums, merged_sums);

  // T[k] becomes the sum over chord masks j of T[j] * 3^(bits common to j and k).
  const auto weigh = [](std::int64_t& lo, std::int64_t& hi) {
    const std::int64_t a = lo;
    lo = a + hi;
    hi = a + 3 * hi;
  };
  subset_transform(std::span<std::int64_t>(plain_sums), weigh);
  subset_transform(std::span<std::int64_t>(merged_sums), weigh);

  const bool connected = component_count(vertices, edges) == 1;
  const int skipped = variant.chord_filter && shared_leaf != 0 ? chords_between_2_and_4(edges) : 0;
  for (int k = 0; k < size; ++k) {
    const std::int64_t o = connected ? plain_sums[static_cast<std::size_t>(k)] : 0;
    const std::int64_t w = merged_sums[static_cast<std::size_t>(k)];
    if ((k & skipped) != 0) continue;
    // clang-format off
    assert(w>=o && o>=0);
    // clang-format on
    ++cases;
    if (w == 0) continue;
    // 0 <= d <= 4^m and 0 < s <= 2 * 4^m, and so are the stored parts: both products are
    // at most 2^(4 max_evaluate_edges + 1).
    static_assert(4 * max_evaluate_edges + 1 < 63);
    const std::int64_t d = w - o;
    const std::int64_t s = w + o;  // positive: w > 0 and o >= 0
    if (d * best_den < best_num * s) {
      best_num = d;
      best_den = s;
      best_stubs = cur_stubs;
      best_mask = cur_mask;
    }
    if (k != size - 1 && d * proper_den < proper_num * s) {
      proper_num = d;
      proper_den = s;
    }
  }
}

template void Check::evaluate<sorvin_variant>(int, const EdgeList&);
template void Check::evaluate<kelmar_variant>(int, const EdgeList&);
template void Check::evaluate<dravon_variant>(int, const EdgeList&);

}  // namespace checkers
