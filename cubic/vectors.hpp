// Both fields of a Counts entry as one two-lane vector (lane 0 sign, lane 1 tree), or two
// entries as one four-lane vector, so that a butterfly is a few vector operations on any
// target the compiler supports (GCC and Clang vector extensions): SSE2 on any x86-64, and
// AVX2 in the functions compiled for it, called only where the processor has it.
#pragma once

#include <bit>
#include <cstdint>

#include "common/vector_width.hpp"
#include "cubic/table.hpp"

namespace cubic {

using Int64x2 = std::int64_t __attribute__((vector_size(16)));

static_assert(sizeof(Counts) == sizeof(Int64x2));

inline Int64x2 load(const Counts& c) {
  return std::bit_cast<Int64x2>(c);
}

inline void store(Counts& c, Int64x2 v) {
  c = std::bit_cast<Counts>(v);
}

inline constexpr Int64x2 sign_lane = {-1, 0};
inline constexpr Int64x2 tree_lane = {0, -1};

using Int64x4 = std::int64_t __attribute__((vector_size(32)));
inline constexpr Int64x4 sign_lanes4 = {-1, 0, -1, 0};
inline constexpr Int64x4 tree_lanes4 = {0, -1, 0, -1};

}  // namespace cubic
