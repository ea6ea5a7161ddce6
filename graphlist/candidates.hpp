// The values the scan derives from one transformed row, its tests, and its six candidate
// fractions: three kinds, each with a side-0 and a side-1 fraction.
//
// For a row (P, M, TP, TM) of mask T with b = |T|: h = (M - P) / 2 (M - P is even, every term
// of the difference being 0 or +-2 times a power of 3), v = 9h + 5P, z = P + h, and
//   kind | x     y     den0         den1             shift
//   0    | v     4P    4 TP         4 (TP + TM)      b
//   1    | 3z    0     2 TP         5 TP + 2 TM      b + 1
//   2    | z     0     TP           4 TP + TM        b + 2
// side s: numerator (x_weight_s * x + y_weight_s * y) * 2^shift over den_s.
// With |P|, |M| <= 2^28 and TP, TM < 2^23 every value here is far inside 64 bits.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <span>
#include <string>

#include "common/evaluator/graph_input.hpp"
#include "common/exact/int128.hpp"
#include "common/exact/popcount.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

struct MaskValues {
  std::int64_t plain;         // P
  std::int64_t merged;        // M
  std::int64_t plain_trees;   // TP
  std::int64_t merged_trees;  // TM
  std::int64_t v;
  std::int64_t z;
  int edges;  // b
};

inline MaskValues mask_values(std::span<const Block> table, unsigned mask) {
  MaskValues values{entry(table, mask, column::plain_sign),
                    entry(table, mask, column::merged_sign),
                    entry(table, mask, column::plain_tree),
                    entry(table, mask, column::merged_tree),
                    0,
                    0,
                    common::popcount24(mask)};
  const std::int64_t h = (values.merged - values.plain) / 2;
  values.v = 9 * h + 5 * values.plain;
  values.z = values.plain + h;
  return values;
}

struct KindValues {
  std::int64_t x;
  std::int64_t y;
  std::int64_t den0;
  std::int64_t den1;
  int shift;
};

inline KindValues kind_values(const MaskValues& values, int kind) {
  const std::int64_t tp = values.plain_trees;
  const std::int64_t tm = values.merged_trees;
  switch (kind) {
    case 0:
      return {values.v, 4 * values.plain, 4 * tp, 4 * (tp + tm), values.edges};
    case 1:
      return {3 * values.z, 0, 2 * tp, 5 * tp + 2 * tm, values.edges + 1};
    default:
      return {values.z, 0, tp, 4 * tp + tm, values.edges + 2};
  }
}

// (x_weight * x + y_weight * y) * 2^shift in 128 bits. Each product is below 2^63 * 2^31 in
// magnitude, the sum below 2^95 and the shifted sum (shift <= 16) below 2^111: exact.
inline common::i128 candidate_numerator(std::int64_t x_weight, std::int64_t y_weight,
                                        const KindValues& k) {
  const common::i128 sum = common::i128{x_weight} * k.x + common::i128{y_weight} * k.y;
  return common::wrapping_shl(sum, k.shift);
}

// The scan's tests, in the order they are made: P >= 0, v >= 1 and every denominator >= 1.
// TP and TM are never negative, so the denominators fail exactly when TP = 0, which happens
// at every mask of a disconnected graph (it has no spanning tree) and at none otherwise.
inline bool passes_tests(const MaskValues& values) {
  return values.plain >= 0 && values.v >= 1 && values.plain_trees >= 1;
}

// The first failed test as "mask T: ...". Precondition: !passes_tests(values).
std::string failed_test_reason(const MaskValues& values, unsigned mask);

// The exact scan in 64 bits, for tables and weights small enough that no cross product of a
// comparison can leave 64 bits: the same candidates and the same rule as the 128-bit scan.
//
// Bounds (filter.hpp): |num| <= 4^m (6 |x_weight| + 4 |y_weight|) on either side and
// den <= 8 * 3^m. A comparison multiplies a numerator by a denominator, so it is exact in 64
// bits when 4^m (6 |x_w| + 4 |y_w|) 8 * 3^m < 2^63 for both sides; the numerator's own terms
// and sum are smaller still.
// Cross products stay below this.
inline constexpr common::u128 narrow_limit = common::u128{1} << 63;

// Whether every candidate, every term of its numerator and every cross product of a comparison
// of a table with m edges under these weights is an integer below 2^bits in magnitude.
// Precondition: 0 <= m <= max_edges.
constexpr bool below_bits(int m, const common::Weights& w, int bits) {
  assert(m >= 0 && m <= max_edges);
  common::u128 scale = 8;  // 4^m * 8 * 3^m
  for (int i = 0; i < m; ++i) scale *= 12;
  const common::u128 side0 =
      6 * common::magnitude(w.x_weight0) + 4 * common::magnitude(w.y_weight0);
  const common::u128 side1 =
      6 * common::magnitude(w.x_weight1) + 4 * common::magnitude(w.y_weight1);
  return scale * (side0 > side1 ? side0 : side1) < (common::u128{1} << bits);
}

// Whether every comparison of a table with m edges under these weights is exact in 64 bits.
// Below 2^121, so exact in 128 bits: 4^14 * 10 * 2^63 * 8 * 3^14 < 2^28 * 2^4 * 2^63 * 2^26.
constexpr bool narrow_enough(int m, const common::Weights& w) {
  return below_bits(m, w, 63);
}

// So exact in doubles (53 bits of significand) or in floats (24), the weights too.
constexpr bool exact_in_doubles(int m, const common::Weights& w) {
  return below_bits(m, w, 53);
}
constexpr bool exact_in_floats(int m, const common::Weights& w) {
  return below_bits(m, w, 24);
}

// (x_weight * x + y_weight * y) * 2^shift. Precondition: narrow_enough for the table.
inline std::int64_t narrow_numerator(std::int64_t x_weight, std::int64_t y_weight,
                                     const KindValues& k) {
  return (x_weight * k.x + y_weight * k.y) * (std::int64_t{1} << k.shift);
}

}  // namespace graphlist
