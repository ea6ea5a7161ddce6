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

using Int32x4 = std::int32_t __attribute__((vector_size(16)));
using Int32x8 = std::int32_t __attribute__((vector_size(32)));
using Float32x4 = float __attribute__((vector_size(16)));

inline Int32x4 load_vector(const std::array<std::int32_t, 4>& from) {
  Int32x4 v;
  std::memcpy(&v, from.data(), sizeof v);
  return v;
}

inline void store_vector(std::array<std::int32_t, 4>& to, Int32x4 v) {
  std::memcpy(to.data(), &v, sizeof v);
}

}  // namespace graphlist
