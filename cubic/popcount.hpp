// Popcounts of masks below 2^24 from a table of 12-bit counts: the same on every target, with
// no library call where the portable build has no popcount instruction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cubic {

inline constexpr auto popcounts12 = [] {
  std::array<std::uint8_t, 4096> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (std::size_t rest = i; rest != 0; rest &= rest - 1) ++counts[i];
  }
  return counts;
}();

// Precondition: b < 2^24.
inline int popcount24(std::size_t b) {
  return popcounts12[b & 4095] + popcounts12[b >> 12];
}

}  // namespace cubic
