// How the table is cut for passes that stay in cache, and where each entry is stored. The table
// is two planes of doubles, the signs and the trees (table.hpp), cut the same way. The low
// `low_bits` bits of a mask pick its column within a row of consecutive entries; the high bits
// pick the row. Passes over the low bits go row by row; passes over the high bits go chunk by
// chunk, a chunk being a few neighbouring columns taken in every row, in place.
#pragma once

#include <algorithm>
#include <cstddef>

namespace cubic {

// A row of 2^12 doubles is 32 KiB in each plane: its passes run in the first-level cache.
inline constexpr int block_bits = 12;
// A chunk of 2^3 columns is one 64-byte line in each row of each plane: at most 2^9 rows, so
// 32 KiB a plane, also first-level.
inline constexpr int chunk_bits = 3;
// Rows stored 2^12 + 8 doubles apart: the same columns of successive rows then start one line
// further on in the cache's sets, so the lines of a chunk spread over every set instead of all
// falling on the few that a power-of-two stride of 32 KiB maps them to.
inline constexpr std::size_t row_pad = 8;

struct Layout {
  int m;
  int low_bits;
  int high_bits;
  std::size_t stride;  // doubles from one row to the next, in each plane

  // Rows one block apart: the flat table of 2^m entries indexed by mask.
  explicit Layout(int edges)
      : m(edges),
        low_bits(std::min(edges, block_bits)),
        high_bits(edges - low_bits),
        stride(std::size_t{1} << low_bits) {}

  // Rows apart by a block and row_pad when there are several rows (stored_size() doubles a
  // plane).
  static Layout padded(int edges) {
    Layout layout(edges);
    if (layout.high_bits > 0) layout.stride += row_pad;
    return layout;
  }

  std::size_t block_size() const { return std::size_t{1} << low_bits; }
  std::size_t rows() const { return std::size_t{1} << high_bits; }
  int width_bits() const { return std::min(chunk_bits, low_bits); }
  std::size_t chunk_width() const { return std::size_t{1} << width_bits(); }
  // Doubles that one plane takes in memory, pads included (a multiple of 8: whole lines).
  std::size_t stored_size() const { return rows() * stride; }
  // Where the entry of `mask` is stored in each plane.
  std::size_t index(std::size_t mask) const {
    return (mask >> low_bits) * stride + (mask & (block_size() - 1));
  }
};

}  // namespace cubic
