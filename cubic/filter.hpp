// The hot loop of the fast scan: the pairs (entry b, entry b + 2^q) of one bit q within a region
// of the table held in cache, with their tests A >= 0 and U >= 1 and a check of whether one of
// their candidates may reach the best value so far (fast_scan.hpp says why that check is sound).
// A vector kernel (filter_kernels.cpp), chosen at run time among the compiled targets.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "cubic/table.hpp"

namespace cubic {

// A candidate may reach the bound at a pair when alpha u + gamma a < delta j + epsilon k,
// where u = 2U 2^pc, a = 2A 2^pc, j = 3J, k = 3K (delta and epsilon carry the best value).
struct SweepCheck {
  double alpha, gamma, delta, epsilon;
};

// Which check runs: `active` candidates, and with `ratio`, every check has alpha = gamma = 1
// (divided out, all of them being positive): the left side is then u + a = S1 2^pc alone,
// against the largest right side. The compiled variants are those that weights reach
// (FastScan::variant): 0 to 5 candidates, and 3 or 4 in the ratio form.
struct SweepVariant {
  int active;
  bool ratio;
};

inline bool compiled(SweepVariant v) {
  return v.ratio ? v.active == 3 || v.active == 4 : v.active >= 0 && v.active <= 5;
}

// Entries of a region: entry b (its column the bits of b below width_bits, its row the bits
// above) is stored at sign[t] and tree[t], t = (b >> width_bits) * stride + (b & (2^width_bits
// - 1)). A block is one row of 2^low_bits entries; a chunk is chunk_width columns of every row.
struct SweepRegion {
  const double* sign;
  const double* tree;
  int width_bits;
  std::size_t stride;

  std::size_t offset(std::size_t b) const {
    return (b >> width_bits) * stride + (b & ((std::size_t{1} << width_bits) - 1));
  }
  Counts entry(std::size_t b) const {
    const std::size_t t = offset(b);
    return {static_cast<std::int64_t>(sign[t]), static_cast<std::int64_t>(tree[t])};
  }
};

// The index of the p-th number with bit q clear: p with a zero bit inserted at q.
inline std::size_t with_zero_bit(std::size_t p, int q) {
  const std::size_t low = (std::size_t{1} << q) - 1;
  return p + (p & ~low);
}

// 2^e for -1022 <= e <= 1023, from its exponent bits.
inline double power_of_two(int e) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// Visits the pairs p = from, from + 1, ... < count of bit q (lower entry with_zero_bit(p, q),
// whose mask has pc_base + popcount(with_zero_bit(p, q)) bits), sets `bad` negative when one
// of them fails A >= 0 or U >= 1, and returns the first p of a group of sweep_group() pairs
// in which some candidate may reach the bound, with bit t of `hits` set for each pair p + t
// of the group that may (or `count`, hits 0). from and count are multiples of sweep_group();
// count pairs need at least 2^(q+1) entries in the region, 8 columns per row.
std::size_t sweep(const SweepRegion& region, int q, std::size_t from, std::size_t count,
                  int pc_base, const SweepCheck* checks, SweepVariant variant, std::int64_t& bad,
                  std::uint64_t& hits);

// The pairs per group of the target that runs: two vectors of 64-bit numbers, tested at once.
std::size_t sweep_group();

}  // namespace cubic
