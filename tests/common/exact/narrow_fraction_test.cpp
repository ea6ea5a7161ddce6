// The rules of smallest_fraction.hpp in both widths: offer_first against a brute-force first
// smallest, whatever the order of the offers, from above_all and from the default 0; the rule
// of zero numerators as stated there, against the defining-order scan, and its restarts at or
// before R; NarrowFraction's offer against SmallestFraction's; and narrow_numerator against the
// 128-bit formula.
#include "common/exact/narrow_fraction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "common/exact/smallest_fraction.hpp"

namespace common {

namespace {

struct Candidate {
  std::int64_t num, den;
  std::uint64_t key;  // its place in the defining order
};

// Sign of a / b - c / d, exactly (small values).
int order(const Candidate& a, const Candidate& c) {
  const i128 left = i128{a.num} * c.den, right = i128{c.num} * a.den;
  return (left > right) - (left < right);
}

// The defining order: keys 0, 1, 2, ... Values from -3/4 to 3/1, zeros and ties frequent.
std::vector<Candidate> random_candidates(std::mt19937_64& rng, bool negatives) {
  std::vector<Candidate> c(1 + rng() % 12);
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto low = negatives ? -3 : 0;
    c[i] = {low + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(4 - low)),
            1 + static_cast<std::int64_t>(rng() % 4), i};
  }
  return c;
}

// G: the smallest value, the first in the defining order among those.
std::size_t first_smallest(const std::vector<Candidate>& c, std::size_t from = 0) {
  std::size_t g = from;
  for (std::size_t i = from + 1; i < c.size(); ++i)
    if (order(c[i], c[g]) < 0) g = i;
  return g;
}

// The candidate the defining-order scan ends holding (offer), from `from` on.
template <class Fraction>
std::size_t defining_order_winner(const std::vector<Candidate>& c, std::size_t from = 0) {
  Fraction held;
  std::size_t winner = from;
  for (std::size_t i = from; i < c.size(); ++i)
    if (held.offer(c[i].num, c[i].den)) winner = i;
  return winner;
}

template <class Fraction>
void expect_first_smallest_in_any_order(std::mt19937_64& rng) {
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<Candidate> c = random_candidates(rng, true);
    const Candidate g = c[first_smallest(c)];
    std::shuffle(c.begin(), c.end(), rng);
    Fraction from_above = Fraction::above_all();
    Fraction from_zero;  // 0, its key above every key
    for (std::size_t t = 0; t < c.size(); ++t) {
      const bool taken = from_above.offer_first(c[t].num, c[t].den, c[t].key);
      EXPECT_TRUE(taken || t != 0);  // nothing is above 1 / 0
      from_zero.offer_first(c[t].num, c[t].den, c[t].key);
    }
    EXPECT_EQ(from_above.min_num * g.den, g.num * from_above.min_den);
    EXPECT_EQ(from_above.min_key, g.key);
    if (g.num < 0) {
      EXPECT_EQ(from_zero.min_key, g.key);
      EXPECT_EQ(from_zero.min_num * g.den, g.num * from_zero.min_den);
    } else {
      EXPECT_EQ(from_zero.min_num, 0);
    }
  }
}

TEST(OfferFirst, FindsTheFirstSmallestInEveryOrderInBothWidths) {
  std::mt19937_64 rng(16);
  expect_first_smallest_in_any_order<SmallestFraction>(rng);
  expect_first_smallest_in_any_order<NarrowFraction>(rng);
}

TEST(OfferFirst, TiesGoToTheLowerKey) {
  NarrowFraction held = NarrowFraction::above_all();
  EXPECT_TRUE(held.offer_first(2, 4, 7));
  EXPECT_FALSE(held.offer_first(1, 2, 9));  // equal, later
  EXPECT_TRUE(held.offer_first(3, 6, 3));   // equal, earlier
  EXPECT_EQ(held.min_key, 3u);
  EXPECT_FALSE(held.offer_first(5, 1, 0));  // above
  EXPECT_TRUE(held.offer_first(-1, 9, 20));
  EXPECT_EQ(held.min_num, -1);
  EXPECT_EQ(held.min_den, 9);
}

// The statement of smallest_fraction.hpp: G wins when G != 0; when G = 0 the first smallest
// after R wins, or R when nothing follows it; a scan begun at any candidate at or before R
// ends the same.
TEST(ZeroNumeratorRule, WinnerFollowsFromTheOrderFreeReductions) {
  std::mt19937_64 rng(17);
  int zero_cases = 0, restarts = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const std::vector<Candidate> c = random_candidates(rng, trial % 2 == 0);
    const std::size_t winner = defining_order_winner<SmallestFraction>(c);
    const std::size_t g = first_smallest(c);
    std::optional<std::size_t> r;  // the last zero before the first negative
    for (std::size_t i = 0; i < c.size() && c[i].num >= 0; ++i)
      if (c[i].num == 0) r = i;
    if (c[g].num != 0) {
      ASSERT_EQ(winner, g);
    } else {
      ++zero_cases;
      ASSERT_TRUE(r.has_value());
      ASSERT_EQ(winner, *r + 1 < c.size() ? first_smallest(c, *r + 1) : *r);
    }
    if (r.has_value()) {
      for (std::size_t start = 0; start <= *r; ++start, ++restarts)
        ASSERT_EQ(defining_order_winner<SmallestFraction>(c, start), winner);
    }
  }
  EXPECT_GT(zero_cases, 1000);
  EXPECT_GT(restarts, 10000);
}

TEST(NarrowFraction, OfferTakesWhatSmallestFractionTakes) {
  std::mt19937_64 rng(18);
  for (int trial = 0; trial < 5000; ++trial) {
    SmallestFraction wide;
    NarrowFraction narrow;
    for (int t = 0; t < 12; ++t) {
      // Magnitudes up to 2^30 and 2^31: every cross product inside 64 bits.
      const auto num = static_cast<std::int64_t>(rng() % (std::uint64_t{1} << 31)) - (1 << 30);
      const auto den = 1 + static_cast<std::int64_t>(rng() % (std::uint64_t{1} << 31));
      const std::int64_t pick = t % 3 == 0 ? 0 : num;
      ASSERT_EQ(narrow.offer(pick, den), wide.offer(pick, den));
      ASSERT_EQ(i128{narrow.min_num}, wide.min_num);
      ASSERT_EQ(narrow.min_den, wide.min_den);
    }
  }
}

TEST(NarrowFraction, NumeratorIsTheShiftedWeightedSum) {
  std::mt19937_64 rng(19);
  for (int trial = 0; trial < 10000; ++trial) {
    const auto value = [&] { return static_cast<std::int64_t>(rng() % 2000001) - 1000000; };
    const std::int64_t x = value(), y = value(), wx = value(), wy = value();
    const int shift = static_cast<int>(rng() % 20);
    const i128 wide = (i128{x} * wx + i128{y} * wy) * (i128{1} << shift);
    ASSERT_EQ(i128{narrow_numerator(x, y, wx, wy, shift)}, wide);
  }
  static_assert(narrow_numerator(3, -2, 5, 7, 4) == (15 - 14) * 16);
}

}  // namespace

}  // namespace common
