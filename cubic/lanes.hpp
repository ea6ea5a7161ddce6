// Both fields of a Counts entry as one two-lane vector (lane 0 sign, lane 1 tree), so that a
// butterfly or a pair's differences are a few vector operations on any target the compiler
// supports (GCC and Clang vector extensions; plain SSE2 on x86-64).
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
