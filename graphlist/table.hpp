// The subset table of one graph: one row per edge mask, where bit j of a mask selects edge j
// of the graph's edge list; 2^m rows, at most 2^14 = 16384.
//
// Filled, the row of mask S describes the spanning subgraph with the edges of S, with c its
// components, c' its components once vertices 0 and 1 are identified and b = |S|:
//   plain_sign  = +1 if c is odd, else -1     merged_sign = +1 if c' is odd, else -1
//   plain_tree  = 1 if c == 1 and b == n - 1  merged_tree = 1 if c' == 1 and b == n - 2
// Transformed (transform.hpp), the same columns hold P, M, TP and TM.
//
// Layout: rows by blocks of eight, block k holding the masks 8k .. 8k+7 column by column
// (entry [column][lane] is mask 8k + lane), so that one column of a block is one vector of
// eight 32-bit lanes and the two sign columns (or the two tree columns) one of sixteen. A table
// has max(1, 2^m / 8) blocks; for m < 3 the lanes from 2^m on are padding.
//
// 32-bit entries are enough at every stage: a sign entry is a sum of at most 2^m signed
// powers 3^k with sum over the subsets of 3^|S \ T| = 2^|T| 4^(m - |T|) <= 4^14 = 2^28, and
// a tree entry a sum of 0/1 terms times 2^k with total at most 3^14 < 2^23. Partial sums of
// the butterfly are the same sums over fewer bits, so they obey the same bounds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace graphlist {

namespace column {
inline constexpr std::size_t plain_sign = 0;
inline constexpr std::size_t merged_sign = 1;
inline constexpr std::size_t plain_tree = 2;
inline constexpr std::size_t merged_tree = 3;
}  // namespace column

inline constexpr std::size_t block_masks = 8;

using Block = std::array<std::array<std::int32_t, block_masks>, 4>;

constexpr std::size_t block_count(int m) {
  return m >= 3 ? std::size_t{1} << (m - 3) : 1;
}

// The entry of one mask and column.
inline std::int32_t entry(std::span<const Block> table, std::size_t mask, std::size_t col) {
  return table[mask / block_masks][col][mask % block_masks];
}

}  // namespace graphlist
