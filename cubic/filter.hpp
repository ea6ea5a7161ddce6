// The hot loop of the fast scan: the pairs (entry b, entry b + 2^q) of one bit q within a region
// of the table held in cache, with their tests A >= 0 and U >= 1 and a check of whether one of
// their candidates may reach the best value so far (sweep_checks in scan_plan.cpp says why that
// check is sound). A vector kernel (filter_kernels-inl.hpp), chosen at run time among the
// compiled targets.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cubic/table.hpp"

namespace cubic {

// In the units of the sweep, at a pair of lower mask i with pc = popcount(i):
//   d = U 2^pc = sigma0 - sigma1,  sigma1 = S1 2^pc = 2R 2^pc,  T0,  T1
// (sigma the stored signs, T the stored trees, table.hpp). A candidate may reach the bound at a
// pair when
//   left_d d + left_sigma sigma1 < right_t1 T1 + right_t0 T0
// (sweep_checks in scan_plan.hpp sets the coefficients, the best value and the margins in them).
struct SweepCheck {
  double left_d, left_sigma, right_t1, right_t0;
};

// Which check runs: `active` candidates, of which the first `ratios` take the ratio form: their
// checks have left_d = 0 and left_sigma = 1 (divided out, those candidates having alpha = gamma,
// all positive, or all negative when `negative`), so that their left side is sigma1 alone, set
// against the largest of their right sides (below it reaches the bound), or when `negative`
// against the smallest (above it reaches). When `shared`, the other checks (at least two) have
// the same left coefficients (their candidates the same alpha and gamma < 0), with left_sigma =
// -1 (divided out), so that their one left side is set against the largest of their right
// sides. The compiled variants are those that weights reach (sweep_variant in scan_plan.hpp,
// with the reason why no others).
struct SweepVariant {
  int active;
  int ratios;
  bool negative = false;
  bool shared = false;
};

// A variant as one number, 1000 shared + 100 negative + 10 ratios + active, for the table of
// those compiled.
inline int variant_code(SweepVariant v) {
  return 1000 * static_cast<int>(v.shared) + 100 * static_cast<int>(v.negative) + 10 * v.ratios +
         v.active;
}

// Those that weights reach (sweep_variant in scan_plan.cpp says why no others).
inline constexpr int compiled_variants[] = {0,   1,   2,   23,  24,  33,  34,  35,  44,  45,  111,
                                            112, 113, 122, 123, 124, 133, 134, 135, 144, 145, 1024};

inline bool compiled(SweepVariant v) {
  if (v.active < 0 || v.ratios < 0) return false;
  for (const int code : compiled_variants)
    if (code == variant_code(v)) return true;
  return false;
}

// A region of the table held in cache, its entries one after the other: entry b at sign[b] and
// tree[b]. A row of 2^low_bits entries, or a chunk (transform_high).
struct SweepRegion {
  const double* sign;
  const double* tree;

  // The entry b, whose mask has `bits` set bits.
  Counts entry(std::size_t b, int bits) const {
    return {unscaled_sign(sign[b], bits), static_cast<std::int64_t>(tree[b])};
  }
};

// The index of the p-th number with bit q clear: p with a zero bit inserted at q.
inline std::size_t with_zero_bit(std::size_t p, int q) {
  const std::size_t low = (std::size_t{1} << q) - 1;
  return p + (p & ~low);
}

// The pairs of one bit of a region: the p-th pair's lower entry b = with_zero_bit(p, bit) at
// sign[b] and tree[b], its upper entry `upper` further on (2^bit within a row; rows apart when a
// bit above the row's is visited with `bit` the row's bits).
struct PairsOfBit {
  const double* sign;
  const double* tree;
  std::size_t upper;
  int bit;

  static PairsOfBit within(const SweepRegion& region, int bit) {
    return {region.sign, region.tree, std::size_t{1} << bit, bit};
  }
};

// Where a sweep stopped: at the first p of a group of sweep_group() pairs in which some
// candidate may reach the bound, bit t of `hits` set for each pair p + t of the group that may;
// or at the end, hits 0.
struct SweepStop {
  std::size_t at;
  std::uint64_t hits;
  bool failed;  // whether a visited pair failed A >= 0 or U >= 1
};

// Visits the pairs p = from, from + 1, ... < count of `pairs` (count pairs need 2 count entries
// in the region). from and count are multiples of sweep_group(); or from is 0 and count, a
// power of two of at least 8, is below it (8 lanes of doubles, a chunk of two rows), and then
// the count is the one group.
SweepStop sweep(const PairsOfBit& pairs, std::size_t from, std::size_t count,
                const SweepCheck* checks, SweepVariant variant);

// For a region of 2^bits entries (a whole table of one row), every bit: about the smallest
// value of the active candidates over all its pairs, left / right under checks made for the
// bound 1 (no promise how near: a starting bound for FastScan, which checks its own result);
// nothing when a pair fails A >= 0, U >= 1, J >= 1 or K >= 1. Precondition:
// variant.active >= 1, bits >= 6.
std::optional<double> smallest_value(const SweepRegion& region, int bits, const SweepCheck* checks,
                                     SweepVariant variant);

// The pairs per group of the target that runs: two vectors of 64-bit numbers, tested at once.
std::size_t sweep_group();

}  // namespace cubic
