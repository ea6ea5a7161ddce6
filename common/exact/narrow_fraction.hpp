// The 64-bit exact path of both evaluators, for tables and weights small enough that no
// numerator and no cross product of a comparison can leave 64 bits (each evaluator's
// candidates.hpp bounds them): a candidate's numerator, and the smallest fraction under the
// rules of smallest_fraction.hpp without 128-bit products.
#pragma once

#include <cassert>
#include <cstdint>

#include "common/exact/smallest_fraction.hpp"

namespace common {

// (x x_weight + y y_weight) 2^shift, the numerator of a candidate in either evaluator.
// Precondition: 0 <= shift < 63, and every step stays inside 64 bits (the caller's bound).
constexpr std::int64_t narrow_numerator(std::int64_t x, std::int64_t y, std::int64_t x_weight,
                                        std::int64_t y_weight, int shift) {
  assert(shift >= 0 && shift < 63);
  return (x * x_weight + y * y_weight) * (std::int64_t{1} << shift);
}

// SmallestFraction's rules in 64 bits. Precondition: every cross product num * min_den and
// min_num * den fits in 64 bits (the caller's bound says why).
using NarrowFraction = SmallestFractionIn<std::int64_t>;

}  // namespace common
