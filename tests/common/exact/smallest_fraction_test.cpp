// The smallest-fraction rule: first offer wins, strict order, the zero rule, 128-bit wrap.
#include "common/exact/smallest_fraction.hpp"

#include <gtest/gtest.h>

namespace common {

namespace {

TEST(SmallestFraction, FirstOfferIsTakenAndTiesStay) {
  SmallestFraction best;
  EXPECT_TRUE(best.offer(27, 8));
  EXPECT_TRUE(best.offer(27, 12));
  EXPECT_FALSE(best.offer(18, 8));  // 18/8 == 27/12
  EXPECT_FALSE(best.offer(5, 1));
  EXPECT_TRUE(best.offer(-1, 100));
  EXPECT_EQ(best.min_num, -1);
  EXPECT_EQ(best.min_den, 100);
}

TEST(SmallestFraction, ZeroNumeratorLetsTheNextOfferIn) {
  SmallestFraction best;
  EXPECT_TRUE(best.offer(3, 2));
  EXPECT_TRUE(best.offer(0, 5));     // 0/5 < 3/2
  EXPECT_TRUE(best.offer(1000, 1));  // min_num is 0 again: taken whatever its value
  EXPECT_FALSE(best.offer(1001, 1));
}

TEST(SmallestFraction, CrossProductsWrapModulo2To128) {
  SmallestFraction best;
  const i128 huge = wrapping_shl(1, 125);  // 2^125
  EXPECT_TRUE(best.offer(huge, 1));
  // 1 * 1 < 2^125 * 8 = 2^128 == 0 (mod 2^128) is false after the wrap.
  EXPECT_FALSE(best.offer(1, 8));
  // 1 * 1 < 2^125 * 2 = 2^126 holds.
  EXPECT_TRUE(best.offer(1, 2));
}

TEST(Int128, DecimalText) {
  EXPECT_EQ(to_decimal(0), "0");
  EXPECT_EQ(to_decimal(-42), "-42");
  const i128 min = wrapping_shl(1, 127);
  EXPECT_EQ(to_decimal(min), "-170141183460469231731687303715884105728");
  EXPECT_EQ(to_decimal(wrapping_add(min, -1)), "170141183460469231731687303715884105727");
}

}  // namespace

}  // namespace common
