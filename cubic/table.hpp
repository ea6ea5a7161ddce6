// One entry of the table over edge subsets, the two planes that store the table, and its size.
//
// Before the transform an entry holds, for its edge mask, the parity sign of the spanning
// subgraph (+1 odd component count, -1 even) and whether the mask is a spanning tree (1 or 0).
// After the transform it holds the two weighted sums of transform.hpp. The table is stored as
// two planes of doubles, the signs and the trees, each in the rows of a Layout: every value at
// every stage is an integer of magnitude below 2^53 (transform.hpp), so each is exact. Once
// transformed, the sign of mask i is stored as sigma = sign 2^(popcount(i) - 1), the scan's
// power of two at the pairs whose upper entry is i (exact: only the exponent changes).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/exact/popcount.hpp"
#include "cubic/layout.hpp"

namespace cubic {

struct Counts {
  std::int64_t sign = 0;
  std::int64_t tree = 0;

  friend bool operator==(const Counts&, const Counts&) = default;
};

// 2^m entries; at most 2^21 (cubic/limits.hpp), 32 MiB in two planes of 16 MiB.
constexpr std::size_t table_size(int m) {
  return std::size_t{1} << m;
}

// 2^e for -1022 <= e <= 1023, from its exponent bits.
inline double power_of_two(int e) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The stored sign of a mask with `bits` set bits, and back.
inline double scaled_sign(std::int64_t sign, int bits) {
  return static_cast<double>(sign) * power_of_two(bits - 1);
}
inline std::int64_t unscaled_sign(double sigma, int bits) {
  return static_cast<std::int64_t>(sigma * power_of_two(1 - bits));
}

// The two planes, each of layout.stored_size() doubles; entry `mask` at layout.index(mask).
struct Planes {
  double* sign;
  double* tree;

  // The transformed entry of `mask`, its sign unscaled.
  Counts at(const Layout& layout, std::size_t mask) const {
    const std::size_t t = layout.index(mask);
    return {unscaled_sign(sign[t], common::popcount24(mask)), static_cast<std::int64_t>(tree[t])};
  }
};

}  // namespace cubic
