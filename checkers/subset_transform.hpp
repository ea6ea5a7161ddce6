// In-place butterfly over every bit of a table indexed by subset masks: one pass per bit,
// each pair (lo, hi) = (entry without the bit, entry with it) combined by `combine(lo, hi)`.
//
// The low passes run block by block (the block stays in cache), still in increasing bit order
// within each block, before the high passes. A low pass pairs entries of one block only, so
// the passes of different blocks touch disjoint entries and their interleaving cannot matter:
// every entry sees the same combines in the same order as in the direct bit-by-bit order, and
// the values are the same to the last bit for any combine. (Reordering the passes themselves
// would not be safe in general: with combine (lo + hi, lo * hi + hi) two passes differ by order.)
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <span>

namespace checkers {

// Entries per cache block for the low passes: 2^12 entries of up to 32 bytes = 128 KiB.
inline constexpr std::size_t transform_block = std::size_t{1} << 12;

// Precondition: table.size() is a power of two (1 included).
template <class Row, class Combine>
void subset_transform(std::span<Row> table, Combine combine) {
  const std::size_t size = table.size();
  assert(std::has_single_bit(size));
  const std::size_t block = size < transform_block ? size : transform_block;
  for (std::size_t start = 0; start < size; start += block) {
    for (std::size_t half = 1; half < block; half <<= 1) {
      for (std::size_t j = start; j < start + block; j += 2 * half) {
        for (std::size_t t = j; t < j + half; ++t) combine(table[t], table[t + half]);
      }
    }
  }
  for (std::size_t half = block; half < size; half <<= 1) {
    for (std::size_t j = 0; j < size; j += 2 * half) {
      for (std::size_t t = j; t < j + half; ++t) combine(table[t], table[t + half]);
    }
  }
}

}  // namespace checkers
