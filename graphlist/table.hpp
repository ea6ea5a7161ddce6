// The subset table of one graph: one row per edge mask, where bit j of a mask selects edge j
// of the graph's edge list; 2^m rows, at most 2^14 = 16384.
//
// Filled, the row of mask S describes the spanning subgraph with the edges of S, with c its
// components, c' its components once vertices 0 and 1 are identified and b = |S|:
//   plain_sign  = +1 if c is odd, else -1     merged_sign = +1 if c' is odd, else -1
//   plain_tree  = 1 if c == 1 and b == n - 1  merged_tree = 1 if c' == 1 and b == n - 2
// Transformed (transform.hpp), the same columns hold P, M, TP and TM.
//
// Layout: rows by quads, quad k holding the masks 4k .. 4k+3 column by column (entry
// [column][lane] is mask 4k + lane), so that one column of a quad is one vector. A table has
// max(1, 2^m / 4) quads; for m < 2 the lanes from 2^m on are padding.
//
// 32-bit entries are enough at every stage: a sign entry is a sum of at most 2^m signed
// powers 3^k with sum over the subsets of 3^|S \ T| = 2^|T| 4^(m - |T|) <= 4^14 = 2^28, and
// a tree entry a sum of 0/1 terms times 2^k with total at most 3^14 < 2^23. Partial sums of
// the butterfly are the same sums over fewer bits, so they obey the same bounds.
#pragma once

#include <array>
#include <cassert>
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

using Quad = std::array<std::array<std::int32_t, 4>, 4>;

constexpr std::size_t quad_count(int m) {
  return m >= 2 ? std::size_t{1} << (m - 2) : 1;
}

// The entry of one mask and column. Precondition: mask < 4 table.size(), col < 4.
inline std::int32_t entry(std::span<const Quad> table, std::size_t mask, std::size_t col) {
  assert(mask >> 2 < table.size() && col < 4);
  return table[mask >> 2][col][mask & 3];
}

}  // namespace graphlist
