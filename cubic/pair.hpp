// A mask pair (edge k, mask i with bit k clear): its quantities, read from the lower entry i
// and the upper entry i + 2^k of the transformed table, and its eight tests.
//
// With the bounds of transform.hpp (|sign| <= 2^42, tree < 2^34) every quantity below fits
// in 64 bits with a wide margin. "div" truncates toward zero, as C++'s / does.
#pragma once

#include <cstdint>
#include <string>

#include "cubic/table.hpp"

namespace cubic {

struct PairQuantities {
  std::int64_t s0, s1, t0, t1;  // sign and tree of the lower and the upper entry
  std::int64_t u;               // (S0 div 2) - S1
  std::int64_t a;               // (3 S1 - S0) div 2: the signed sum without edge k
  std::int64_t r;               // A + U
  std::int64_t j;               // (2 T1 - T0) div 3: the tree sum without edge k
  std::int64_t k;               // (2 T0 - T1) div 3: the tree sum with edge k
};

inline PairQuantities pair_quantities(const Counts& lower, const Counts& upper) {
  PairQuantities q{};
  q.s0 = lower.sign;
  q.s1 = upper.sign;
  q.t0 = lower.tree;
  q.t1 = upper.tree;
  q.u = q.s0 / 2 - q.s1;
  q.a = (3 * q.s1 - q.s0) / 2;
  q.r = q.a + q.u;
  q.j = (2 * q.t1 - q.t0) / 3;
  q.k = (2 * q.t0 - q.t1) / 3;
  return q;
}

// The number (1 to 8) of the first of the eight tests that fails, or 0 when all hold:
// 6U + 4A = S0, S1 = 2R, T0 = J + 2K, A >= 0, U >= 1, T1 = 2J + K, J >= 1, K >= 1.
inline int first_failed_test(const PairQuantities& q) {
  if (6 * q.u + 4 * q.a != q.s0) return 1;
  if (q.s1 != 2 * q.r) return 2;
  if (q.t0 != q.j + 2 * q.k) return 3;
  if (q.a < 0) return 4;
  if (q.u < 1) return 5;
  if (q.t1 != 2 * q.j + q.k) return 6;
  if (q.j < 1) return 7;
  if (q.k < 1) return 8;
  return 0;
}

// What the failure of `test` at the mask pair (edge, mask) means, in one line.
std::string failed_test_reason(int test, const PairQuantities& q, int edge, std::uint64_t mask);

}  // namespace cubic
