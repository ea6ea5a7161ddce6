// Short vectors of the GCC and Clang vector extension for the hot loops of the table: four
// 32-bit lanes (one column of a quad) and four floats, plain SSE2 on x86-64 with no flags; and
// eight 32-bit lanes (two columns), used only in functions compiled for AVX2 and called where
// the processor has it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "common/vector_width.hpp"

namespace graphlist {

using Lanes = std::int32_t __attribute__((vector_size(16)));
using WideLanes = std::int32_t __attribute__((vector_size(32)));
using Floats = float __attribute__((vector_size(16)));

inline Lanes load_lanes(const std::array<std::int32_t, 4>& from) {
  Lanes lanes;
  std::memcpy(&lanes, from.data(), sizeof lanes);
  return lanes;
}

inline void store_lanes(std::array<std::int32_t, 4>& to, Lanes lanes) {
  std::memcpy(to.data(), &lanes, sizeof lanes);
}

// Four lanes as floats: exact below 2^24 in magnitude, else rounded to nearest (2^-24 relative).
inline Floats to_floats(Lanes lanes) {
  return __builtin_convertvector(lanes, Floats);
}

}  // namespace graphlist
