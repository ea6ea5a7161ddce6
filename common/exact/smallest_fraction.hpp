// The smallest candidate fraction of a scan, in 128 bits (SmallestFraction) or in 64
// (NarrowFraction, narrow_fraction.hpp): one rule for scans in the defining order, one for
// visits in any other order, and the rule of zero numerators that links the two.
//
// The defining order's rule (offer). A candidate num/den is taken when nothing is held yet
// (min_num == 0) or when num * min_den < min_num * den; equality does not win. In 128 bits
// both products are 128 x 64-bit and wrap modulo 2^128 without notice: they are exact while
// |num| * den stays below 2^127, which only weights of very large magnitude break, and then
// the wrapped order is the rule. In 64 bits the caller's bound keeps them exact.
//
// The rule of zero numerators. Take the candidates c1, c2, ... of a scan in the defining order
// with exact comparisons and denominators >= 1, and write b for the fraction held (empty at
// first). Let n1 be the first negative candidate, R the last zero one before n1 (the last zero
// overall when none is negative) and G the first smallest (the smallest value, the first in the
// order among those).
//  - While b is empty, 0 or positive, every zero candidate is taken (0 < b, or b is empty or 0)
//    and so is every negative one. So n1 is taken; from then on b is negative and only falls:
//    no zero is taken again, b is never 0 again, and the scan is a strict running minimum.
//  - R is taken, b not being negative before n1. After it b is 0, so the next candidate is
//    taken whatever it is, and from there on no zero is taken: the winner is the first
//    smallest candidate after R, or R itself when nothing comes after it. A scan begun afresh
//    at any candidate at or before R ends the same: it takes R too, and from R on both hold the
//    same.
//  - So G wins when G != 0 (G < 0: everything before n1 is >= 0 > G; G > 0: no candidate is
//    zero), and when G = 0 (no candidate is negative) the first smallest after R wins, or R.
// n1, R and G are a minimum and a maximum over positions in the order: a visit in any other
// order finds them, knowing each candidate's position (its key). offer_first finds G so.
//
// The rule of a visit in any order (offer_first). Each candidate comes with its key, its place
// in the defining order; it is taken when its value is below the fraction held, or equal to it
// with a key not above min_key. Precondition: no cross product wraps (the caller's bound).
// Begun from above_all(), the fraction held is then G, and min_key its key; begun from the
// default 0 (its key above every key), it is G when G < 0, and 0 otherwise.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/exact/int128.hpp"

namespace common {

template <class Int>
struct SmallestFractionIn {
  Int min_num = 0;
  std::int64_t min_den = 1;
  std::uint64_t min_key = std::numeric_limits<std::uint64_t>::max();  // for offer_first

  // 1 / 0: above every fraction (both cross products put it there), so offer_first takes the
  // first candidate.
  static constexpr SmallestFractionIn above_all() { return {1, 0}; }

  // Returns whether the candidate was taken. Equality does not win.
  constexpr bool offer(Int num, std::int64_t den) {
    if (min_num != 0 && !(product(num, min_den) < product(min_num, den))) return false;
    min_num = num;
    min_den = den;
    return true;
  }

  // Returns whether the candidate was taken: below the fraction held, or equal with a key not
  // above its key.
  constexpr bool offer_first(Int num, std::int64_t den, std::uint64_t key) {
    const Int left = product(num, min_den);
    const Int right = product(min_num, den);
    if (left > right || (left == right && key > min_key)) return false;
    min_num = num;
    min_den = den;
    min_key = key;
    return true;
  }

 private:
  static constexpr Int product(Int a, std::int64_t b) {
    if constexpr (std::is_same_v<Int, i128>) {
      return wrapping_mul(a, b);
    } else {
      return a * b;
    }
  }
};

using SmallestFraction = SmallestFractionIn<i128>;

}  // namespace common
