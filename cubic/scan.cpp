// The edge-pair scan in its defining order; see scan.hpp.
#include "cubic/scan.hpp"

#include <bit>

#include "common/exact/popcount.hpp"

namespace cubic {

namespace {

// Calls visit(k, i, lower, upper) for every mask pair in the defining order until it
// returns false; returns whether every call returned true.
template <class Visit>
bool each_pair(const Planes& planes, const Layout& layout, Visit&& visit) {
  // A table has 2^m entries, one per subset of the m edges. With m = 0 the edge loop has no turn,
  // so nothing is visited and the result is true.
  const std::size_t size = std::size_t{1} << layout.m;
  for (int k = 0; k < layout.m; ++k) {
    const std::size_t half = std::size_t{1} << k;
    for (std::size_t j = 0; j < size; j += 2 * half) {
      // These i have bit k clear, so i + half is the same mask with edge k added. For m = 3, k =
      // 1, the pairs are (0,2), (1,3), (4,6), (5,7), keeping i ascending across blocks.
      for (std::size_t i = j; i < j + half; ++i) {
        if (!visit(k, i, planes.at(layout, i), planes.at(layout, i + half))) return false;
      }
    }
  }
  return true;
}

}  // namespace

// `smallest` and `winner` must travel together from pair to pair: the record is overwritten just
// when an offer is accepted, so it describes the candidate the fraction last took.
void offer_pair(const PairQuantities& q, int k, std::size_t i, const common::Weights& weights,
                common::SmallestFraction& smallest, Winner& winner) {
  const int pc = common::popcount24(i);
  const auto kinds = pair_kinds(q);
  for (int kind = 0; kind < 3; ++kind) {
    const KindValues& v = kinds[static_cast<std::size_t>(kind)];
    // Both sides share this power of two: mask 5 has two edges, so kind 1 shifts by 3, a factor of
    // 8.
    const int shift = pc + kind;
    if (smallest.offer(candidate_numerator(v.x, v.y, weights.x_weight0, weights.y_weight0, shift),
                       v.den0))
      winner = make_winner(k, i, kind, 0, v);
    if (smallest.offer(candidate_numerator(v.x, v.y, weights.x_weight1, weights.y_weight1, shift),
                       v.den1))
      winner = make_winner(k, i, kind, 1, v);
  }
}

bool scan(const Planes& planes, const Layout& layout, const common::Weights& weights,
          Winner& winner, std::string& why) {
  common::SmallestFraction smallest;
  // On failure the record may still hold the best of the pairs before the failing one, so callers
  // must look at the return value first.
  winner = Winner{};
  return each_pair(planes, layout,
                   [&](int k, std::size_t i, const Counts& lower, const Counts& upper) {
                     const PairQuantities q = pair_quantities(lower, upper);
                     // Testing comes before offering because the denominators are known to be at
                     // least 1 only at a pair that passes.
                     if (const int test = first_failed_test(q); test != 0) {
                       why = failed_test_reason(test, q, k, i);
                       return false;
                     }
                     offer_pair(q, k, i, weights, smallest, winner);
                     return true;
                   });
}

std::string first_failure(const Planes& planes, const Layout& layout) {
  std::string why;
  each_pair(planes, layout, [&](int k, std::size_t i, const Counts& lower, const Counts& upper) {
    const PairQuantities q = pair_quantities(lower, upper);
    const int test = first_failed_test(q);
    if (test != 0) why = failed_test_reason(test, q, k, i);
    // Returning false stops the walk, so a later failure can't overwrite the first reason.
    return test == 0;
  });
  return why;
}

Winner last_pair_winner(const Planes& planes, const Layout& layout,
                        const common::Weights& weights) {
  const int k = layout.m - 1;
  // All edges below k are set, so i | (i + 1) adds edge k: for m = 3, i = 3 and its partner is 7.
  const std::size_t i = (std::size_t{1} << k) - 1;
  common::SmallestFraction smallest;
  Winner winner;
  offer_pair(pair_quantities(planes.at(layout, i), planes.at(layout, i | (i + 1))), k, i, weights,
             smallest, winner);
  return winner;
}

}  // namespace cubic
