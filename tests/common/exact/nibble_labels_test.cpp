// The packed relabelling against a nibble-by-nibble loop, on random words and lane masks.
#include "common/exact/nibble_labels.hpp"

#include <gtest/gtest.h>

#include <random>

namespace common {

namespace {

// Checks relabel_nibbles against a loop that rewrites one nibble at a time, over random words,
// labels and three lane masks.
std::uint64_t relabel_slowly(std::uint64_t word, std::uint64_t from, std::uint64_t to,
                             std::uint64_t lanes) {
  std::uint64_t out = word;
  for (int nibble = 0; nibble < 16; ++nibble) {
    const int shift = 4 * nibble;
    // A lane is switched on by the lowest bit of its nibble: word 0x21 with from 2, to 5 and lanes
    // 0x11 gives 0x51.
    if ((lanes >> shift & 1) != 0 && (word >> shift & 15) == from) {
      out = (out & ~(std::uint64_t{15} << shift)) | (to << shift);
    }
  }
  return out;
}

TEST(NibbleLabels, MatchesNibbleByNibbleRelabelling) {
  std::mt19937_64 rng(3);
  // All 16 nibbles, the low 10, and every second one.
  const std::uint64_t lane_masks[] = {0x1111111111111111, 0x0000001111111111, 0x1010101010101010};
  for (int round = 0; round < 20000; ++round) {
    // Few distinct labels, so that matches are common.
    std::uint64_t word = 0;
    for (int nibble = 0; nibble < 16; ++nibble) word |= (rng() % 4) << (4 * nibble);
    // Even rounds mix in random bits, so that all 16 labels occur.
    if (round % 2 == 0) word ^= rng();
    const std::uint64_t from = rng() % 16, to = rng() % 16;
    for (const std::uint64_t lanes : lane_masks) {
      ASSERT_EQ(relabel_nibbles(word, from, to, lanes), relabel_slowly(word, from, to, lanes))
          << std::hex << word << " " << from << "->" << to << " lanes " << lanes;
    }
  }
}

}  // namespace

}  // namespace common
