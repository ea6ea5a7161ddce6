// The scan's single-precision filter on real transformed tables: it never drops a mask that
// fails a test or holds a candidate below the threshold (checked exactly in 128 bits), on every
// Highway target this processor supports.
#include "graphlist/filter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphlist/candidates.hpp"
#include "graphlist/fill.hpp"
#include "graphlist/transform.hpp"
#include "tests/graphlist/definitions.hpp"
#include "tests/support/each_target.hpp"

namespace graphlist {

namespace {

// Whether mask T fails a test or has a candidate num/den with num * den_t < num_t * den.
bool must_stay_open(std::span<const Block> table, unsigned mask, const common::Weights& w,
                    common::i128 num_t, std::int64_t den_t) {
  const MaskValues values = mask_values(table, mask);
  if (!passes_tests(values)) return true;
  for (int kind = 0; kind < 3; ++kind) {
    const KindValues k = kind_values(values, kind);
    if (candidate_numerator(w.x_weight0, w.y_weight0, k) * den_t < num_t * k.den0) return true;
    if (candidate_numerator(w.x_weight1, w.y_weight1, k) * den_t < num_t * k.den1) return true;
  }
  return false;
}

std::int64_t random_weight(std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0:
      return static_cast<std::int64_t>(rng() % 11) - 3;
    case 1:
      return static_cast<std::int64_t>(rng() % 2001) - 1000;
    case 2:
      return static_cast<std::int64_t>(rng());  // any 64-bit value
    default:
      return static_cast<std::int64_t>(rng() % 7);
  }
}

TEST(CandidateFilterTargets, KeepsEveryPossibleWinner) {
  common::for_each_target([&] {
    std::mt19937_64 rng(515);
    int dropped = 0;
    for (int trial = 0; trial < 120; ++trial) {
      const int n = 2 + static_cast<int>(rng() % 9);
      const int m = std::max(n - 1, static_cast<int>(rng() % 15));
      const common::Graph graph = random_multigraph(rng, n, m, trial % 8 != 0);
      SubsetTable subsets;
      const std::span<const Block> table = subsets.fill(graph, true);
      const common::Weights w{random_weight(rng), random_weight(rng), random_weight(rng),
                              random_weight(rng)};
      CandidateFilter filter(w);
      const std::size_t masks = std::size_t{1} << m;
      for (int pick = 0; pick < 5; ++pick) {
        // A threshold from a real candidate of a random mask, a random fraction, or 0 (the masks
        // that may hold a negative candidate).
        const MaskValues values = mask_values(table, static_cast<unsigned>(rng() % masks));
        const KindValues k = kind_values(values, static_cast<int>(rng() % 3));
        common::i128 num = pick < 3 ? candidate_numerator(w.x_weight0, w.y_weight0, k)
                                    : common::i128{static_cast<std::int64_t>(rng() % 2001) - 1000};
        const std::int64_t den =
            pick < 3 && k.den0 >= 1 ? k.den0 : 1 + static_cast<std::int64_t>(rng() % 5000);
        if (num == 0) num = 1;
        if (pick == 4) num = 0;
        filter.threshold(num, den);
        for (std::size_t base = 0; base < masks; base += filter_block) {
          const std::size_t end = std::min(masks, base + filter_block);
          const std::span<const Block> blocks =
              table.subspan(base / block_masks, (end - base + block_masks - 1) / block_masks);
          const std::uint64_t open_bits = filter.open_masks(blocks, base);
          for (std::size_t mask = base; mask < end; ++mask) {
            const bool open = ((open_bits >> (mask - base)) & 1) != 0;
            if (!open) ++dropped;
            ASSERT_TRUE(open || !must_stay_open(table, static_cast<unsigned>(mask), w, num, den))
                << "mask " << mask << "\n"
                << graph_text(graph);
          }
        }
      }
    }
    EXPECT_GT(dropped, 0);  // the filter is not trivially open
  });
}

}  // namespace

}  // namespace graphlist
