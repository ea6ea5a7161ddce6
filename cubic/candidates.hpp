// The three kinds and six candidates of a mask pair, and the record of the winning one.
#pragma once

#include <array>
#include <cstdint>

#include "common/int128.hpp"
#include "cubic/pair.hpp"
#include "cubic/result_line.hpp"

namespace cubic {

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
