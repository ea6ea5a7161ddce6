// One entry of the table over edge subsets, and the size of that table.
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

// 2^m entries; at most 2^21 (cubic/limits.hpp), 32 MiB.
constexpr std::size_t table_size(int m) {
  return std::size_t{1} << m;
}

}  // namespace cubic
