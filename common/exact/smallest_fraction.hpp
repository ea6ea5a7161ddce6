// The smallest candidate fraction of one graph's scan, compared exactly in 128 bits.
//
// A candidate num/den is taken when nothing is held yet (min_num == 0) or when
// num * min_den < min_num * den. Both products are 128 x 64-bit and wrap modulo 2^128
// without notice: they are exact while |num| * den stays below 2^127, which only weights
// of very large magnitude break, and then the wrapped order is the rule.
#pragma once

#include <cstdint>

#include "common/exact/int128.hpp"

namespace common {

struct SmallestFraction {
  i128 min_num = 0;
  std::int64_t min_den = 1;

  // Returns whether the candidate was taken. Equality does not win.
  bool offer(i128 num, std::int64_t den) {
    if (min_num != 0 && !(wrapping_mul(num, min_den) < wrapping_mul(min_num, den))) return false;
    min_num = num;
    min_den = den;
    return true;
  }
};

}  // namespace common
