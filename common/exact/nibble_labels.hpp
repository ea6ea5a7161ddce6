// Component labels packed one per nibble of a 64-bit word, which the evaluators' fills use in
// place of a union-find: joining two components is one relabelling, a few word operations.
#pragma once

#include <cassert>
#include <cstdint>

namespace common {

// Every nibble of `word` selected by `selected` (1 in the low bit of each selected nibble) that
// holds `from` becomes `to`; every other nibble is unchanged. Preconditions: from, to < 16, and
// `selected` has no bit but the low one of a nibble (a higher one would carry into the next).
constexpr std::uint64_t relabel_nibbles(std::uint64_t word, std::uint64_t from, std::uint64_t to,
                                        std::uint64_t selected) {
  assert(from < 16 && to < 16);
  assert((selected & ~std::uint64_t{0x1111111111111111}) == 0);
  const std::uint64_t low3 = selected * 7;
  const std::uint64_t high = selected << 3;
  // Nibbles of `differ` are zero exactly where the label is `from`. Adding 7 to the low three
  // bits of a nibble cannot carry out of it, so the high bit below is set iff a nibble is 0.
  // Shifted down it leaves a 1 in each nibble to relabel, which times from ^ to (below 16) is
  // from ^ to in exactly those nibbles, without carries: the xor turns `from` into `to`.
  const std::uint64_t differ = word ^ (from * selected);
  const std::uint64_t zero_high = ~(((differ & low3) + low3) | differ) & high;
  return word ^ ((zero_high >> 3) * (from ^ to));
}

}  // namespace common
