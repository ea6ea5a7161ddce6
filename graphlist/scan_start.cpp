// The search for E, the first mask that fails a test or holds a negative candidate: the filter
// at threshold 0 names every mask that may, and the exact values decide each one named.
#include "graphlist/scan_start.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "graphlist/candidates.hpp"
#include "graphlist/filter.hpp"

namespace graphlist {

namespace {

// Whether the mask fails a test or one of its six candidates has a negative numerator.
bool fails_or_negative(std::span<const Block> table, unsigned mask, const common::Weights& w) {
  const MaskValues values = mask_values(table, mask);
  if (!passes_tests(values)) return true;
  for (int kind = 0; kind < 3; ++kind) {
    const KindValues k = kind_values(values, kind);
    if (candidate_numerator(w.x_weight0, w.y_weight0, k) < 0) return true;
    if (candidate_numerator(w.x_weight1, w.y_weight1, k) < 0) return true;
  }
  return false;
}

}  // namespace

std::size_t scan_start(std::span<const Block> table, int m, const common::Weights& weights) {
  if (weights.x_weight0 != 0 && weights.x_weight1 != 0) return 0;
  const std::size_t masks = std::size_t{1} << m;
  CandidateFilter filter(weights);
  filter.threshold(0, 1);
  for (std::size_t base = 0; base < masks; base += filter_block) {
    const std::size_t end = std::min(masks, base + filter_block);
    const std::span<const Block> blocks =
        table.subspan(base / block_masks, (end - base + block_masks - 1) / block_masks);
    std::uint64_t open = filter.open_masks(blocks, base);
    if (end - base < filter_block) open &= (std::uint64_t{1} << (end - base)) - 1;
    for (; open != 0; open &= open - 1) {
      const std::size_t mask = base + static_cast<std::size_t>(std::countr_zero(open));
      if (fails_or_negative(table, static_cast<unsigned>(mask), weights)) {
        return mask == 0 ? 0 : mask - 1;
      }
    }
  }
  return masks - 1;
}

}  // namespace graphlist
