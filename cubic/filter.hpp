// The hot loop of the fast scan: the pairs (entry b, entry b + 2^bit) of one bit within a region
// of the table held in cache, with their tests A >= 0 and U >= 1 and a check of whether one of
// their candidates may reach the best value so far (ScanPlan::checks says why it is sound).
// A vector kernel (filter_kernels.cpp), chosen at run time among the compiled targets.
#pragma once

#include <bit>
#include <cassert>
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
// (sweep_variant in scan_plan.hpp): 0 to 5 candidates, and 3 or 4 in the ratio form.
struct SweepVariant {
  int active;
  bool ratio;
};

inline bool compiled(SweepVariant v) {
  return v.ratio ? v.active == 3 || v.active == 4 : v.active >= 0 && v.active <= 5;
}

// Entries of a region: entry b (its column the bits of b below width_bits, its row the bits
// above) is stored at base[(b >> width_bits) * stride + (b & (2^width_bits - 1))]. A block
// is one row of 2^low_bits entries; a chunk is chunk_width columns of every row.
struct SweepRegion {
  const Counts* base;
  int width_bits;
  std::size_t stride;
};

// The index of the p-th number with `bit` clear: p with a zero bit inserted there.
inline std::size_t with_zero_bit(std::size_t p, int bit) {
  const std::size_t low = (std::size_t{1} << bit) - 1;
  return p + (p & ~low);
}

// 2^e for -1022 <= e <= 1023, from its exponent bits.
inline double power_of_two(int e) {
  assert(e >= -1022 && e <= 1023);
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// Where a sweep stopped: the first pair `group` of a group of sweep_group() pairs in which
// some candidate may reach the bound, with bit t of `hits` set for each pair group + t that
// may (or group = count, hits 0); and whether a pair it visited failed A >= 0 or U >= 1.
struct SweepStop {
  std::size_t group;
  std::uint64_t hits;
  bool failed;
};

// Visits the pairs p = from, from + 1, ... < count of `bit` (lower entry with_zero_bit(p, bit),
// whose mask has pc_base + popcount(with_zero_bit(p, bit)) edges) until a group where some
// candidate may reach the bound. Preconditions: from and count are multiples of sweep_group();
// the region holds 2 count >= 2^(bit+1) entries, in rows of at least 32 columns
// (width_bits >= 5); compiled(variant), with variant.active checks.
SweepStop sweep(const SweepRegion& region, int bit, std::size_t from, std::size_t count,
                int pc_base, const SweepCheck* checks, SweepVariant variant);

// The pairs per group of the target that runs: two vectors of 64-bit numbers, tested at once.
std::size_t sweep_group();

}  // namespace cubic
