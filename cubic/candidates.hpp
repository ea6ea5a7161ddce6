// A mask pair (edge k, mask i with bit k clear): its quantities, read from the lower entry i
// and the upper entry i + 2^k of the transformed table, its eight tests, and its three kinds
// and six candidates.
//
// With the bounds of transform.hpp (|sign| <= 2^42, tree < 2^34) every quantity below fits
// in 64 bits with a wide margin. "div" truncates toward zero, as C++'s / does.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/exact/int128.hpp"
#include "cubic/result_line.hpp"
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

struct KindValues {
  std::int64_t x, y, den0, den1;
};

// Kinds 0, 1, 2 of a pair. With the pair bounds (|U|, |A|, |R| < 2^42, J, K < 2^34) every
// field fits in 64 bits.
inline std::array<KindValues, 3> pair_kinds(const PairQuantities& q) {
  return {{{9 * q.u + 5 * q.a, 4 * q.a, 4 * q.j, 4 * q.j + 4 * q.k},
           {3 * q.r, 0, 2 * q.j, 5 * q.j + 2 * q.k},
           {q.r, 0, q.j, 4 * q.j + q.k}}};
}

// (x * 2^shift) * wx + (y * 2^shift) * wy, every step modulo 2^128 on purpose: with weights
// of very large magnitude the numerator wraps, and the wrapped value is the rule.
inline common::i128 candidate_numerator(std::int64_t x, std::int64_t y, std::int64_t wx,
                                        std::int64_t wy, int shift) {
  return common::wrapping_add(common::wrapping_mul(common::wrapping_shl(x, shift), wx),
                              common::wrapping_mul(common::wrapping_shl(y, shift), wy));
}

inline Winner make_winner(int edge, std::uint64_t mask, int kind, int side,
                          const KindValues& values) {
  return {edge,       static_cast<std::int64_t>(mask), kind, side, values.x, values.y, values.den0,
          values.den1};
}

}  // namespace cubic
