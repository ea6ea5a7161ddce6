// The one 128-bit integer type of the suite, and products that wrap modulo 2^128 on purpose.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>

namespace common {

__extension__ using i128 = __int128;
__extension__ using u128 = unsigned __int128;

// a * b modulo 2^128, read back as signed. Signed overflow would be undefined, so the
// product is formed on the unsigned type; the conversion back is modular in C++20.
constexpr i128 wrapping_mul(i128 a, i128 b) {
  return static_cast<i128>(static_cast<u128>(a) * static_cast<u128>(b));
}

constexpr i128 wrapping_add(i128 a, i128 b) {
  return static_cast<i128>(static_cast<u128>(a) + static_cast<u128>(b));
}

// a * 2^shift modulo 2^128, for 0 <= shift < 128.
constexpr i128 wrapping_shl(i128 a, int shift) {
  assert(0 <= shift && shift < 128);
  return static_cast<i128>(static_cast<u128>(a) << shift);
}

// |value|, exact for every value (the most negative one included).
constexpr u128 magnitude(i128 value) {
  return value < 0 ? u128{0} - static_cast<u128>(value) : static_cast<u128>(value);
}

// Decimal text of a 128-bit value, for tests and diagnostics.
inline std::string to_decimal(i128 value) {
  u128 rest = magnitude(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  if (value < 0) digits.insert(digits.begin(), '-');
  return digits;
}

}  // namespace common
