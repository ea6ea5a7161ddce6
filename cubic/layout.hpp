// How the table is cut for passes that stay in cache, and where each entry is stored. The low
// `low_bits` bits of a mask pick its column within a block of consecutive entries; the high bits
// pick the block (its row). Passes over the low bits go block by block; passes over the high
// bits go chunk by chunk, a chunk being a few neighbouring columns taken in every row, in place.
#pragma once

#include <algorithm>
#include <cstddef>

namespace cubic {

// A block of 2^12 entries of 16 bytes is 64 KiB (second-level cache).
inline constexpr int block_bits = 12;
// A chunk of 2^5 columns in each of at most 2^9 rows is 256 KiB (second-level cache).
inline constexpr int chunk_bits = 5;
// Rows stored 2^12 + 8 entries apart: the same columns of successive rows then start 128 bytes
// further on in the cache's sets, so the rows of a chunk spread over every set instead of all
// falling on the few that a power-of-two stride of 64 KiB maps them to.
inline constexpr std::size_t row_pad = 8;

struct Layout {
  int m;
  int low_bits;
  int high_bits;
  std::size_t stride;  // entries from one row to the next

  // Rows one block apart: the flat table of 2^m entries indexed by mask.
  explicit Layout(int edges)
      : m(edges),
        low_bits(std::min(edges, block_bits)),
        high_bits(edges - low_bits),
        stride(std::size_t{1} << low_bits) {}

  // Rows apart by a block and row_pad when there are several rows (stored_size() entries).
  static Layout padded(int edges) {
    Layout layout(edges);
    if (layout.high_bits > 0) layout.stride += row_pad;
    return layout;
  }

  std::size_t block_size() const { return std::size_t{1} << low_bits; }
  std::size_t rows() const { return std::size_t{1} << high_bits; }
  int width_bits() const { return std::min(chunk_bits, low_bits); }
  std::size_t chunk_width() const { return std::size_t{1} << width_bits(); }
  // Entries the table takes in memory, pads included.
  std::size_t stored_size() const { return rows() * stride; }
  // Where the entry of `mask` is stored.
  std::size_t index(std::size_t mask) const {
    return (mask >> low_bits) * stride + (mask & (block_size() - 1));
  }
};

}  // namespace cubic
