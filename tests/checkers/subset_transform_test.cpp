// The blocked butterfly equals the direct sum over subsets, below and above the block size.
#include "checkers/subset_transform.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace checkers {

namespace {

// Weighted zeta transform from the definition: out[k] = sum_j in[j] * 3^|j & k|.
std::vector<std::int64_t> by_definition(const std::vector<std::int64_t>& in) {
  std::vector<std::int64_t> out(in.size());
  for (std::size_t k = 0; k < in.size(); ++k) {
    for (std::size_t j = 0; j < in.size(); ++j) {
      std::int64_t factor = 1;
      for (int b = std::popcount(j & k); b > 0; --b) factor *= 3;
      out[k] += in[j] * factor;
    }
  }
  return out;
}

TEST(SubsetTransform, MatchesDefinitionOnEverySmallSize) {
  std::mt19937_64 rng(7);
  for (int bits = 0; bits <= 9; ++bits) {
    std::vector<std::int64_t> table(std::size_t{1} << bits);
    for (auto& value : table) value = static_cast<std::int64_t>(rng() % 21) - 10;
    const auto expected = by_definition(table);
    subset_transform(std::span(table), [](std::int64_t& lo, std::int64_t& hi) {
      const std::int64_t a = lo, b = hi;
      lo = a + b;
      hi = a + 3 * b;
    });
    EXPECT_EQ(table, expected) << "bits " << bits;
  }
}

TEST(SubsetTransform, BlockedOrderEqualsDirectOrderAboveTheBlock) {
  const std::size_t size = transform_block * 8;
  std::vector<std::uint64_t> blocked(size), direct(size);
  std::mt19937_64 rng(11);
  for (std::size_t i = 0; i < size; ++i) blocked[i] = direct[i] = rng();
  // Wrapping unsigned arithmetic: equal only if every pair sees exactly the same operations.
  auto combine = [](std::uint64_t& lo, std::uint64_t& hi) {
    const std::uint64_t a = lo, b = hi;
    lo = a + 3 * b;
    hi = 2 * a + b;
  };
  subset_transform(std::span(blocked), combine);
  for (std::size_t half = 1; half < size; half <<= 1)
    for (std::size_t j = 0; j < size; j += 2 * half)
      for (std::size_t t = j; t < j + half; ++t) combine(direct[t], direct[t + half]);
  EXPECT_EQ(blocked, direct);
}

}  // namespace

}  // namespace checkers
