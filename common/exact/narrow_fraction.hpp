// The smallest fraction of a scan whose values are small enough that every cross product of a
// comparison stays inside 64 bits: the rule of smallest_fraction.hpp, without 128-bit products.
#pragma once

#include <cassert>
#include <cstdint>

namespace common {

// SmallestFraction's rule in 64 bits. Precondition: every cross product num * min_den and
// min_num * den fits in 64 bits (the caller's bound says why).
struct NarrowFraction {
  std::int64_t min_num = 0;
  std::int64_t min_den = 1;

  bool offer(std::int64_t num, std::int64_t den) {
    assert(fits_64_bits(num, min_den) && fits_64_bits(min_num, den));
    if (min_num != 0 && !(num * min_den < min_num * den)) return false;
    min_num = num;
    min_den = den;
    return true;
  }

  // Whether a * b is a 64-bit value (for the precondition's check).
  static constexpr bool fits_64_bits(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    return !__builtin_mul_overflow(a, b, &product);
  }
};

}  // namespace common
