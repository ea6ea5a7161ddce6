// One entry of the table over edge subsets, and the bounds of that table.
//
// Before the transform an entry holds, for its edge mask, the parity sign of the spanning
// subgraph (+1 odd component count, -1 even) and whether the mask is a spanning tree (1 or 0).
// After the transform it holds the two weighted sums of transform.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cubic {

struct Counts {
  std::int64_t sign = 0;
  std::int64_t tree = 0;

  friend bool operator==(const Counts&, const Counts&) = default;
};

// 4 <= n <= 14 and m = n + floor(n/2), so 6 <= m <= 21: at most 2^21 entries, 32 MiB.
inline constexpr int min_vertices = 4;
inline constexpr int max_vertices = 14;
inline constexpr int max_edges = max_vertices + max_vertices / 2;

constexpr std::size_t table_size(int m) {
  return std::size_t{1} << m;
}

}  // namespace cubic
