// The edge count of a mask, for masks below 2^24 (every table of the suite is smaller): two
// look-ups in a table of 12-bit counts, the same on every target, with no library call where
// the portable build has no popcount instruction.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace common {

inline constexpr auto popcounts12 = [] {
  std::array<std::uint8_t, 4096> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (std::size_t rest = i; rest != 0; rest &= rest - 1) ++counts[i];
  }
  return counts;
}();

constexpr int popcount24(std::size_t b) {
  assert(b < (std::size_t{1} << 24));
  return popcounts12[b & 4095] + popcounts12[b >> 12];
}

}  // namespace common
