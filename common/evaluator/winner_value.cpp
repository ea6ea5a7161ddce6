// Exact values of result lines; see winner_value.hpp.
#include "common/evaluator/winner_value.hpp"

#include <bit>
#include <cassert>

#include "common/exact/popcount.hpp"

namespace common {

namespace {

// int64_t is `long` on the LP64 platforms the suite builds on, which gmpxx takes directly.
static_assert(sizeof(long) == sizeof(std::int64_t));

// Forms a result line's value as an unreduced fraction, compares two such fractions by cross
// products, and reduces one only when its text is wanted. Each 64-bit factor is widened to a GMP
// integer before it is multiplied, so no product is ever formed in 64 bits.
mpz_class wide(std::int64_t value) {
  return mpz_class(static_cast<long>(value));
}

}  // namespace

WinnerValue winner_value(const Weights& weights, const WinnerFields& fields) {
  assert(fields.kind >= 0 && fields.kind <= 2);
  assert((fields.side == 0 ? fields.den0 : fields.den1) >= 1);
  const bool side0 = fields.side == 0;
  const std::int64_t x_weight = side0 ? weights.x_weight0 : weights.x_weight1;
  const std::int64_t y_weight = side0 ? weights.y_weight0 : weights.y_weight1;
  // The kind adds further doublings to those of the mask: 3 set bits and kind 2 shift by 5, a
  // factor of 32. popcount24 needs the mask below 2^24.
  const auto shift = static_cast<unsigned long>(
      common::popcount24(static_cast<std::size_t>(fields.mask)) + fields.kind);
  WinnerValue value;
  value.num = wide(fields.x) * wide(x_weight) + wide(fields.y) * wide(y_weight);
  mpz_mul_2exp(value.num.get_mpz_t(), value.num.get_mpz_t(), shift);
  value.den = side0 ? fields.den0 : fields.den1;
  return value;
}

bool value_below(const WinnerValue& a, const WinnerValue& b) {
  assert(a.den > 0 && b.den > 0);
  return a.num * wide(b.den) < b.num * wide(a.den);
}

std::string value_text(const WinnerValue& value) {
  mpq_class fraction(value.num, wide(value.den));
  // The constructor does not reduce: 6/4 becomes 3/2 only here, and 0/5 becomes 0/1.
  fraction.canonicalize();
  return fraction.get_num().get_str() + "/" + fraction.get_den().get_str();
}

}  // namespace common
