// The exact scan in 64 bits, for tables and weights small enough that no cross product of a
// comparison can leave 64 bits: the same candidates and the same rule as the 128-bit scan.
//
// Bounds (candidate_filter.hpp): |num| <= 4^m (6 |x_weight| + 4 |y_weight|) on either side and
// den <= 8 * 3^m. A comparison multiplies a numerator by a denominator, so it is exact in 64
// bits when 4^m (6 |x_w| + 4 |y_w|) 8 * 3^m < 2^63 for both sides; the numerator's own terms
// and sum are smaller still.
#pragma once

#include <cstdint>

#include "common/graph_input.hpp"
#include "common/int128.hpp"
#include "graphlist/candidates.hpp"

namespace graphlist {

// Cross products stay below this.
inline constexpr common::u128 narrow_limit = common::u128{1} << 63;

// Whether every comparison of a table with m edges under these weights is exact in 64 bits.
// Below 2^121, so exact in 128 bits: 4^14 * 10 * 2^63 * 8 * 3^14 < 2^28 * 2^4 * 2^63 * 2^26.
constexpr bool narrow_enough(int m, const common::Weights& w) {
  common::u128 scale = 8;  // 4^m * 8 * 3^m
  for (int i = 0; i < m; ++i) scale *= 12;
  const common::u128 side0 =
      6 * common::magnitude(w.x_weight0) + 4 * common::magnitude(w.y_weight0);
  const common::u128 side1 =
      6 * common::magnitude(w.x_weight1) + 4 * common::magnitude(w.y_weight1);
  return scale * (side0 > side1 ? side0 : side1) < narrow_limit;
}

// (x_weight * x + y_weight * y) * 2^shift. Precondition: narrow_enough for the table.
inline std::int64_t narrow_numerator(std::int64_t x_weight, std::int64_t y_weight,
                                     const KindValues& k) {
  return (x_weight * k.x + y_weight * k.y) * (std::int64_t{1} << k.shift);
}

// common::SmallestFraction's rule in 64 bits. Precondition: narrow_enough for the table.
struct NarrowFraction {
  std::int64_t min_num = 0;
  std::int64_t min_den = 1;

  bool offer(std::int64_t num, std::int64_t den) {
    if (min_num != 0 && !(num * min_den < min_num * den)) return false;
    min_num = num;
    min_den = den;
    return true;
  }
};

}  // namespace graphlist
