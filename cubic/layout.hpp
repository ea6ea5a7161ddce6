// How the table is cut for passes that stay in cache. The low `low_bits` bits of a mask pick
// its column within a block of consecutive entries; the high bits pick the block (its row).
// Passes over the low bits go block by block; passes over the high bits go chunk by chunk,
// a chunk being a few neighbouring columns taken in every row.
#pragma once

#include <algorithm>
#include <cstddef>

namespace cubic {

// A block of 2^12 entries of 16 bytes is 64 KiB (second-level cache).
inline constexpr int block_bits = 12;
// A chunk of 2^5 columns in each of at most 2^9 rows is 256 KiB (second-level cache).
inline constexpr int chunk_bits = 5;

struct Layout {
  int m;
  int low_bits;
  int high_bits;

  explicit Layout(int edges)
      : m(edges), low_bits(std::min(edges, block_bits)), high_bits(edges - low_bits) {}

  std::size_t block_size() const { return std::size_t{1} << low_bits; }
  std::size_t rows() const { return std::size_t{1} << high_bits; }
  int width_bits() const { return std::min(chunk_bits, low_bits); }
  std::size_t chunk_width() const { return std::size_t{1} << width_bits(); }
  std::size_t chunk_size() const { return chunk_width() * rows(); }
};

}  // namespace cubic
