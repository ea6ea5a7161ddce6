// Both fields of a Counts entry as one two-lane vector (lane 0 sign, lane 1 tree), or two
// entries as one four-lane vector, so that a butterfly is a few vector operations on any
// target the compiler supports (GCC and Clang vector extensions): SSE2 on any x86-64, and
// AVX2 in the functions compiled for it, called only where the processor has it.
#pragma once

#include <cstdint>
#include <bit>

#include "cubic/counts.hpp"

using Lanes = std::int64_t __attribute__((vector_size(16)));

static_assert(sizeof(Counts) == sizeof(Lanes));

inline Lanes load(const Counts& c) { return std::bit_cast<Lanes>(c); }

inline void store(Counts& c, Lanes v) { c = std::bit_cast<Counts>(v); }

inline constexpr Lanes sign_lane = {-1, 0};
inline constexpr Lanes tree_lane = {0, -1};

using Lanes4 = std::int64_t __attribute__((vector_size(32)));
inline constexpr Lanes4 sign_lanes4 = {-1, 0, -1, 0};
inline constexpr Lanes4 tree_lanes4 = {0, -1, 0, -1};

// Two lanes on any target, or the widest the processor offers (four with AVX2). The results
// are the same to the last bit; tests run both.
enum class VectorWidth { two_lanes, widest };

// Whether the functions compiled for AVX2 and FMA (wide_lanes_built) may run here.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
inline constexpr bool wide_lanes_built = true;
inline bool wide_lanes_supported() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#else
inline constexpr bool wide_lanes_built = false;
inline bool wide_lanes_supported() { return false; }
#endif

inline bool use_wide(VectorWidth width) {
  return width == VectorWidth::widest && wide_lanes_supported();
}
