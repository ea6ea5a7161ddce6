// The scan, block by block: the filter names the masks that may win or fail a test, those
// get their six exact offers, the others are dropped (their candidates cannot be taken).
// Plain C++ with exact offers (in 128 bits, or in 64 where candidates.hpp proves that
// enough), compiled for every Highway target so that the edge count of each offered mask is
// the target's popcount instruction where it has one.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "graphlist/scan_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <type_traits>

#include "common/exact/narrow_fraction.hpp"
#include "common/exact/smallest_fraction.hpp"
#include "graphlist/candidates.hpp"
#include "graphlist/filter.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/scan.hpp"
#include "graphlist/scan_start.hpp"

HWY_BEFORE_NAMESPACE();
namespace graphlist::HWY_NAMESPACE {

namespace {

// Tables this small are offered mask by mask: setting up the filter costs more than it saves.
constexpr std::size_t exact_masks = 16;

template <class Fraction>
struct Scan {
  const common::Weights& weights;
  Fraction smallest;
  Winner winner;

  static auto numerator(std::int64_t x_weight, std::int64_t y_weight, const KindValues& k) {
    if constexpr (std::is_same_v<Fraction, common::NarrowFraction>) {
      return common::narrow_numerator(k.x, k.y, x_weight, y_weight, k.shift);
    } else {
      return candidate_numerator(x_weight, y_weight, k);
    }
  }

  // Tests the mask and offers its six candidates exactly as written; false on a failed test.
  bool offer_all(std::span<const Quad> table, unsigned mask, std::string& why) {
    const MaskValues values = mask_values(table, mask);
    if (!passes_tests(values)) {
      why = failed_test_reason(values, mask);
      return false;
    }
    for (int kind = 0; kind < 3; ++kind) {
      const KindValues k = kind_values(values, kind);
      if (smallest.offer(numerator(weights.x_weight0, weights.y_weight0, k), k.den0))
        take(mask, kind, 0, k);
      if (smallest.offer(numerator(weights.x_weight1, weights.y_weight1, k), k.den1))
        take(mask, kind, 1, k);
    }
    return true;
  }

  void take(unsigned mask, int kind, int side, const KindValues& k) {
    winner = {static_cast<int>(mask), kind, side, k.x, k.y, k.den0, k.den1};
  }
};

// Every mask offered in order, in the fraction's arithmetic.
template <class Fraction>
bool offer_every_mask(std::span<const Quad> table, std::size_t masks,
                      const common::Weights& weights, Winner& winner, std::string& why) {
  Scan<Fraction> state{weights, {}, {}};
  for (unsigned mask = 0; mask < masks; ++mask) {
    if (!state.offer_all(table, mask, why)) return false;
  }
  winner = state.winner;
  return true;
}

}  // namespace

// The scan begins at scan_start (scan_start.hpp: the masks before it cannot change the
// outcome). While min_num is 0 every candidate is taken whatever its value, so masks are then
// offered one by one. Otherwise the threshold only falls as candidates are taken, so the open
// masks of a block stay a safe superset; should min_num become 0 at the end of an open mask
// (past the start it cannot, but the scan does not rely on that), the masks after it are
// offered one by one again.
bool scan_table(std::span<const Quad> table, int m, const common::Weights& weights, Winner& winner,
                std::string& why) {
  const std::size_t masks = std::size_t{1} << m;
  if (masks <= exact_masks) {
    return narrow_enough(m, weights)
               ? offer_every_mask<common::NarrowFraction>(table, masks, weights, winner, why)
               : offer_every_mask<common::SmallestFraction>(table, masks, weights, winner, why);
  }
  Scan<common::SmallestFraction> state{weights, {}, {}};
  common::SmallestFraction& smallest = state.smallest;
  CandidateFilter filter(weights);
  common::i128 threshold_num = 0;
  std::int64_t threshold_den = 1;
  const std::size_t start = scan_start(table, m, weights);
  for (std::size_t base = start / filter_block * filter_block; base < masks; base += filter_block) {
    const std::size_t end = std::min(masks, base + filter_block);
    // Quads of the block; for fewer than 64 masks the bits from `end` on are padding.
    const std::span<const Quad> quads = table.subspan(base / 4, (end - base + 3) / 4);
    const std::uint64_t in_table =
        end - base == filter_block ? ~std::uint64_t{0} : (std::uint64_t{1} << (end - base)) - 1;
    std::size_t next = std::max(base, start);  // the masks of the block below `next` are done
    while (next < end) {
      if (smallest.min_num == 0) {
        if (!state.offer_all(table, static_cast<unsigned>(next), why)) return false;
        ++next;
        continue;
      }
      if (smallest.min_num != threshold_num || smallest.min_den != threshold_den) {
        filter.threshold(smallest.min_num, smallest.min_den);
        threshold_num = smallest.min_num;
        threshold_den = smallest.min_den;
      }
      std::uint64_t open = filter.open_masks(quads, base) & in_table;
      open &= ~std::uint64_t{0} << (next - base);
      next = end;
      while (open != 0) {
        const std::size_t mask = base + static_cast<std::size_t>(std::countr_zero(open));
        open &= open - 1;
        if (!state.offer_all(table, static_cast<unsigned>(mask), why)) return false;
        if (smallest.min_num == 0) {
          next = mask + 1;
          break;
        }
      }
    }
  }
  winner = state.winner;
  return true;
}

}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphlist {

HWY_EXPORT(scan_table);

bool scan(std::span<const Quad> table, int m, const common::Weights& weights, Winner& winner,
          std::string& why) {
  assert(m >= 0 && m <= max_edges && table.size() == quad_count(m));
  return HWY_DYNAMIC_DISPATCH(scan_table)(table, m, weights, winner, why);
}

}  // namespace graphlist
#endif
