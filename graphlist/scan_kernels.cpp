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

// The filter of this target (filter_kernels.cpp).
std::uint64_t open_block(const CandidateFilter::Coefficients& c, float threshold,
                         const Block* blocks, std::size_t count, std::size_t base);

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
      return narrow_numerator(x_weight, y_weight, k);
    } else {
      return candidate_numerator(x_weight, y_weight, k);
    }
  }

  // Tests the mask and offers its six candidates exactly as written; false on a failed test.
  bool offer_all(std::span<const Block> table, unsigned mask, std::string& why) {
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
bool offer_every_mask(std::span<const Block> table, std::size_t masks,
                      const common::Weights& weights, Winner& winner, std::string& why) {
  Scan<Fraction> state{weights, {}, {}};
  for (unsigned mask = 0; mask < masks; ++mask) {
    if (!state.offer_all(table, mask, why)) return false;
  }
  winner = state.winner;
  return true;
}

// Small tables in 64 bits, the rule of offer_all candidate by candidate in the same order,
// shortened: the six numerators of a mask come from three products a side (kinds 1 and 2 are
// 6 t and 4 t with t = x_weight z 2^b, kind 0 is (x_weight v + 4 y_weight P) 2^b), the
// denominators from TP and TM, and a taken candidate records only its position; the winner's
// fields are worked out once at the end. Precondition: narrow_enough for the table (so every
// value below is the exact one of narrow_numerator, and every cross product fits).
HWY_NOINLINE bool offer_small_table(std::span<const Block> table, std::size_t masks,
                                    const common::Weights& weights, Winner& winner,
                                    std::string& why) {
  const std::int64_t x0 = weights.x_weight0, x1 = weights.x_weight1;
  const std::int64_t y0 = 4 * weights.y_weight0, y1 = 4 * weights.y_weight1;
  std::int64_t min_num = 0;
  std::int64_t min_den = 1;
  unsigned taken = 0;  // 6 mask + 2 kind + side of the last candidate taken
  // Branch-free: taken when nothing nonzero is held or strictly below what is.
  auto offer = [&](std::int64_t num, std::int64_t den, unsigned position) {
    const bool take = (min_num == 0) | (num * min_den < min_num * den);
    min_num = take ? num : min_num;
    min_den = take ? den : min_den;
    taken = take ? position : taken;
  };
  const Block& block = table[0];
  for (unsigned mask = 0; mask < masks; ++mask) {
    const std::size_t lane = mask % block_masks;
    const Block& rows = table[mask / block_masks];
    const std::int64_t p = rows[column::plain_sign][lane];
    const std::int64_t merged = rows[column::merged_sign][lane];
    const std::int64_t tp = rows[column::plain_tree][lane];
    const std::int64_t tm = rows[column::merged_tree][lane];
    const std::int64_t h = (merged - p) / 2;
    const std::int64_t v = 9 * h + 5 * p;
    const std::int64_t z = p + h;
    if (p < 0 || v < 1 || tp < 1) {
      why = failed_test_reason(mask_values(table, mask), mask);
      return false;
    }
    const int b = std::popcount(mask);
    const unsigned at = 6 * mask;
    offer((x0 * v + y0 * p) << b, 4 * tp, at);
    offer((x1 * v + y1 * p) << b, 4 * (tp + tm), at + 1);
    const std::int64_t t0 = (x0 * z) << b, t1 = (x1 * z) << b;
    offer(6 * t0, 2 * tp, at + 2);
    offer(6 * t1, 5 * tp + 2 * tm, at + 3);
    offer(4 * t0, tp, at + 4);
    offer(4 * t1, 4 * tp + tm, at + 5);
  }
  (void)block;
  const unsigned mask = taken / 6;
  const int kind = static_cast<int>(taken % 6 / 2);
  const KindValues k = kind_values(mask_values(table, mask), kind);
  winner = {static_cast<int>(mask), kind, static_cast<int>(taken % 2), k.x, k.y, k.den0, k.den1};
  return true;
}

#if HWY_TARGET != HWY_SCALAR
namespace hn = hwy::HWY_NAMESPACE;

// The rule of the smallest fraction in closed form (scan_start.hpp): with n1 the first negative
// candidate and R the last zero one before it (the last zero overall without a negative), the
// last candidate taken is the first smallest one after R, or R itself when nothing follows it;
// without any zero before n1 it is the first smallest one of all. Positions run 6 mask + 2 kind
// + side, the scan's order.
//
// Tables of at most 16 masks whose values are exact in floats or doubles (exact_in_floats,
// exact_in_doubles): all six candidates of a run of masks at once in float or double lanes
// (the same integers as the 64-bit numerators), the signs as bits, and the smallest by exact
// cross products, ties to the earlier position. A mask that fails a test stops the scan
// there, as in offer_all. The vectors are named one by one and passed as arguments, never held
// in arrays or structs, which SVE's vectors cannot be.

// The six candidates of the masks first .. first + Lanes(d) - 1 as floats or doubles (the same
// integers as the 64-bit numerators and denominators), each given to each(j, num, den) for
// j = 0 .. 5 in order; false with `why` when one of these masks fails a test, the first of them
// (and then none is given). The weights are x0, x1, 4 y0, 4 y1.
template <class D, class Each>
HWY_INLINE bool tiny_candidates(D d, std::span<const Block> table, std::size_t first,
                                std::size_t masks, hn::Vec<D> w0, hn::Vec<D> w1, hn::Vec<D> w2,
                                hn::Vec<D> w3, const Each& each, std::string& why) {
  using VD = hn::Vec<D>;
  using T = hn::TFromD<D>;
  const hn::Rebind<std::int32_t, D> di;
  HWY_ALIGN static constexpr T edge_scales[16] = {1, 2, 2, 4, 2, 4, 4, 8, 2, 4, 4, 8, 4, 8, 8, 16};
  auto widened = [d](hn::Vec<decltype(di)> x) {
    if constexpr (sizeof(T) == 8) {
      return hn::PromoteTo(d, x);
    } else {
      return hn::ConvertTo(d, x);
    }
  };
  const Block& rows = table[first / block_masks];
  const std::size_t lane = first % block_masks;
  const auto p32 = hn::LoadU(di, rows[column::plain_sign].data() + lane);
  const auto m32 = hn::LoadU(di, rows[column::merged_sign].data() + lane);
  const auto tp32 = hn::LoadU(di, rows[column::plain_tree].data() + lane);
  const auto tm32 = hn::LoadU(di, rows[column::merged_tree].data() + lane);
  // |P|, |M| <= 4^4 here, so h, v and z are exact in 32 bits.
  const auto h32 = hn::ShiftRight<1>(hn::Sub(m32, p32));
  const auto v32 =
      hn::Add(hn::Add(hn::ShiftLeft<3>(h32), h32), hn::Add(hn::ShiftLeft<2>(p32), p32));
  const auto z32 = hn::Add(p32, h32);
  const auto failed = hn::And(hn::FirstN(di, masks - first),
                              hn::Or(hn::Or(hn::Lt(p32, hn::Zero(di)), hn::Lt(v32, hn::Set(di, 1))),
                                     hn::Lt(tp32, hn::Set(di, 1))));
  if (!hn::AllFalse(di, failed)) {
    const auto mask =
        static_cast<unsigned>(first + static_cast<std::size_t>(hn::FindFirstTrue(di, failed)));
    why = failed_test_reason(mask_values(table, mask), mask);
    return false;
  }
  const VD p = widened(p32), v = widened(v32), z = widened(z32);
  const VD tp = widened(tp32), tm = widened(tm32);
  const VD scale = hn::LoadU(d, edge_scales + first);
  const VD t0 = hn::Mul(hn::Mul(w0, z), scale);
  const VD t1 = hn::Mul(hn::Mul(w1, z), scale);
  const VD four = hn::Set(d, 4);
  each(0, hn::Mul(hn::Add(hn::Mul(w0, v), hn::Mul(w2, p)), scale), hn::Mul(four, tp));
  each(1, hn::Mul(hn::Add(hn::Mul(w1, v), hn::Mul(w3, p)), scale), hn::Mul(four, hn::Add(tp, tm)));
  each(2, hn::Mul(hn::Set(d, 6), t0), hn::Add(tp, tp));
  each(3, hn::Mul(hn::Set(d, 6), t1), hn::Add(hn::Mul(hn::Set(d, 5), tp), hn::Add(tm, tm)));
  each(4, hn::Mul(four, t0), tp);
  each(5, hn::Mul(four, t1), hn::Add(hn::Mul(four, tp), tm));
  return true;
}

// Candidates lane by lane are (num, den) and a position; left-out ones are (1, 0), larger than
// every candidate (dens are >= 1) and equal to each other. Into (num, den, at): the smaller of
// it and (b_num, b_den, b_at), the earlier position on a tie, so that any order of merging
// gives the first smallest: the merges run as a tree, whose depth bounds the wait on each
// result.
template <class V>
HWY_INLINE void keep_smaller(V& num, V& den, V& at, V b_num, V b_den, V b_at) {
  const V left = hn::Mul(b_num, den), right = hn::Mul(num, b_den);
  const auto take_b = hn::Or(hn::Lt(left, right), hn::And(hn::Eq(left, right), hn::Lt(b_at, at)));
  num = hn::IfThenElse(take_b, b_num, num);
  den = hn::IfThenElse(take_b, b_den, den);
  at = hn::IfThenElse(take_b, b_at, at);
}

// The first smallest of six candidates given in order (j = 0 .. 5), in registers: the tree
// ((0 1) (2 3)) (4 5) of merges three deep, into (num, den, at); (pending_*) holds the pair in
// making.
template <class V>
HWY_INLINE void merge_of_six(int j, V c_num, V c_den, V c_at, V& num, V& den, V& at, V& pending_num,
                             V& pending_den, V& pending_at) {
  if (j == 0) {
    num = c_num, den = c_den, at = c_at;
  } else if (j == 1) {
    keep_smaller(num, den, at, c_num, c_den, c_at);
  } else if (j % 2 == 0) {
    pending_num = c_num, pending_den = c_den, pending_at = c_at;
  } else {
    keep_smaller(pending_num, pending_den, pending_at, c_num, c_den, c_at);
    keep_smaller(num, den, at, pending_num, pending_den, pending_at);
  }
}

// The first smallest over the lanes: its position, or -1 when all were left out. A butterfly
// of merges: lane i with lane 7 - i, then with 3 - i, then with 1 - i (as many as there are
// lanes); lane 0 ends with the smallest of all, the merge being symmetric (positions differ).
template <class D>
HWY_INLINE int first_smallest_lane(D d, hn::Vec<D> num, hn::Vec<D> den, hn::Vec<D> at) {
  auto merged = [&](auto reverse) {
    keep_smaller(num, den, at, reverse(num), reverse(den), reverse(at));
  };
  // (Scalable vectors may hold fewer lanes than they can: the lanes they have decide.)
  const std::size_t lanes = hn::Lanes(d);
  if constexpr (hn::MaxLanes(D()) >= 8) {
    if (lanes >= 8) merged([d](auto v) { return hn::Reverse8(d, v); });
  }
  if constexpr (hn::MaxLanes(D()) >= 4) {
    if (lanes >= 4) merged([d](auto v) { return hn::Reverse4(d, v); });
  }
  if constexpr (hn::MaxLanes(D()) >= 2) merged([d](auto v) { return hn::Reverse2(d, v); });
  return hn::GetLane(den) == 0 ? -1 : static_cast<int>(hn::GetLane(at));
}

// The position of the last candidate taken, or -1 with `why` at a failed test. The vector
// work ends here, before any call to code of no target (x86 vectors are left clean on return;
// a call to such code in between would leave them dirty there, at a cost on some processors).
template <class T>
HWY_NOINLINE int tiny_table_winner(std::span<const Block> table, std::size_t masks,
                                   const common::Weights& weights, std::string& why) {
  using DD = hn::CappedTag<T, block_masks>;  // a group's lanes stay within one block
  const DD d;
  using VD = hn::Vec<DD>;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t groups = (masks + lanes - 1) / lanes;  // runs of `lanes` masks
  // Exact: the weights are integers below the lanes' precision (the bounds say so).
  const VD w0 = hn::Set(d, static_cast<T>(weights.x_weight0));
  const VD w1 = hn::Set(d, static_cast<T>(weights.x_weight1));
  const VD w2 = hn::Set(d, 4 * static_cast<T>(weights.y_weight0));
  const VD w3 = hn::Set(d, 4 * static_cast<T>(weights.y_weight1));
  const auto candidates = [&](std::size_t g, const auto& each) {
    return tiny_candidates(d, table, g * lanes, masks, w0, w1, w2, w3, each, why);
  };
  const VD lane_index = hn::Iota(d, 0);
  const VD six = hn::Set(d, 6);
  auto positions = [&](std::size_t g) {
    return hn::Mul(hn::Add(lane_index, hn::Set(d, static_cast<T>(g * lanes))), six);
  };
  auto in_table = [&](std::size_t g) {
    return hn::Lt(lane_index, hn::Set(d, static_cast<T>(masks - g * lanes)));
  };

  // Every numerator positive (so no n1 and no R): the first smallest of all, in one pass.
  {
    bool positive = true;
    // The smallest of the groups so far; left out, (1, 0), before the first.
    VD best_num = hn::Set(d, 1), best_den = hn::Zero(d), best_at = hn::Zero(d);
    for (std::size_t g = 0; g < groups && positive; ++g) {
      const auto kept = in_table(g);
      const VD at = positions(g);
      const bool full = (g + 1) * lanes <= masks;
      auto not_positive = hn::Lt(lane_index, hn::Zero(d));  // none yet
      VD num, den, first, pending_num, pending_den, pending_at;
      const auto each = [&](int j, VD n, VD dd) {
        not_positive = hn::Or(not_positive, hn::Le(n, hn::Zero(d)));
        if (!full) {
          n = hn::IfThenElse(kept, n, hn::Set(d, 1));
          dd = hn::IfThenElseZero(kept, dd);
        }
        merge_of_six(j, n, dd, hn::Add(at, hn::Set(d, static_cast<T>(j))), num, den, first,
                     pending_num, pending_den, pending_at);
      };
      if (!candidates(g, each)) return -1;
      positive = hn::AllFalse(d, hn::And(kept, not_positive));
      keep_smaller(best_num, best_den, best_at, num, den, first);
    }
    if (positive) return first_smallest_lane(d, best_num, best_den, best_at);
  }

  // Otherwise: the signs as bits (bit t of word j: candidate (t, j)), n1 and R, then the first
  // smallest after R.
  std::uint32_t negative[6] = {}, zero[6] = {};
  for (std::size_t g = 0; g < groups; ++g) {
    const auto each = [&](int j, VD n, VD) {
      std::uint8_t bits[8] = {};
      hn::StoreMaskBits(d, hn::And(in_table(g), hn::Lt(n, hn::Zero(d))), bits);
      negative[j] |= static_cast<std::uint32_t>(bits[0]) << (g * lanes);
      hn::StoreMaskBits(d, hn::And(in_table(g), hn::Eq(n, hn::Zero(d))), bits);
      zero[j] |= static_cast<std::uint32_t>(bits[0]) << (g * lanes);
    };
    if (!candidates(g, each)) return -1;
  }
  const int count = static_cast<int>(6 * masks);
  int first_negative = count;
  for (int j = 0; j < 6; ++j) {
    if (negative[j] != 0) {
      first_negative = std::min(first_negative, 6 * std::countr_zero(negative[j]) + j);
    }
  }
  int last_zero = -1;
  for (int j = 0; j < 6; ++j) {
    // Masks t with 6 t + j < n1.
    const int before = first_negative > j ? (first_negative - j + 5) / 6 : 0;
    const std::uint32_t zeros = zero[j] & ((std::uint32_t{1} << before) - 1);
    if (zeros != 0) last_zero = std::max(last_zero, 6 * (31 - std::countl_zero(zeros)) + j);
  }
  const VD after = hn::Set(d, static_cast<T>(last_zero));
  VD best_num = hn::Set(d, 1), best_den = hn::Zero(d), best_at = hn::Zero(d);
  for (std::size_t g = 0; g < groups; ++g) {
    const VD at = positions(g);
    VD num, den, first, pending_num, pending_den, pending_at;
    const auto each = [&](int j, VD n, VD dd) {
      const VD position = hn::Add(at, hn::Set(d, static_cast<T>(j)));
      const auto kept = hn::And(in_table(g), hn::Gt(position, after));
      merge_of_six(j, hn::IfThenElse(kept, n, hn::Set(d, 1)), hn::IfThenElseZero(kept, dd),
                   position, num, den, first, pending_num, pending_den, pending_at);
    };
    if (!candidates(g, each)) return -1;
    keep_smaller(best_num, best_den, best_at, num, den, first);
  }
  const int position = first_smallest_lane(d, best_num, best_den, best_at);
  return position < 0 ? last_zero : position;
}

template <class T>
bool offer_tiny_table(std::span<const Block> table, std::size_t masks,
                      const common::Weights& weights, Winner& winner, std::string& why) {
  const int position = tiny_table_winner<T>(table, masks, weights, why);
  if (position < 0) return false;
  const auto taken = static_cast<unsigned>(position);
  const unsigned mask = taken / 6;
  const int kind = static_cast<int>(taken % 6 / 2);
  const KindValues k = kind_values(mask_values(table, mask), kind);
  winner = {static_cast<int>(mask), kind, static_cast<int>(taken % 2), k.x, k.y, k.den0, k.den1};
  return true;
}
#endif

// The scan of a large table in the fraction's arithmetic (64 bits where narrow_enough, else
// 128). It begins at scan_start (scan_start.hpp: the masks before it cannot change the
// outcome), its filter at the smaller of the fraction held and a bound from the last
// candidate (below). While min_num is 0 every candidate is taken whatever its value, so masks are
// then offered one by one. Otherwise the threshold only falls as candidates are taken, so the open
// masks of a block stay a safe superset; should min_num become 0 at the end of an open mask
// (past the start it cannot, but the scan does not rely on that), the masks after it are
// offered one by one again. The filter runs on this same target (open_block), with no
// dispatch a block.
template <class Fraction>
bool scan_large_table(std::span<const Block> table, int m, const common::Weights& weights,
                      Winner& winner, std::string& why) {
  const std::size_t masks = std::size_t{1} << m;
  Scan<Fraction> state{weights, {}, {}};
  Fraction& smallest = state.smallest;
  const CandidateFilter filter(weights);
  CandidateFilter::Threshold threshold{};
  decltype(smallest.min_num) held_num = 0;  // the fraction held when the threshold was last set
  std::int64_t held_den = 1;
  const std::size_t start = scan_start(table, m, weights);
  // A bound from the start: with both x-weights nonzero (start 0), c, the table's last
  // candidate (kind 2, side 1 of the last mask), when its mask passes the tests and its value V
  // is not 0. The winner is then at most V (in the rule of scan_start.hpp it is c itself or
  // the first smallest after R, and c follows R), and the outcome is that of the scan over only
  // the masks that fail a test or hold a candidate of at most V: for V > 0 these hold every
  // zero and negative candidate, so n1 and R stay; for V < 0 the winner is negative and every
  // candidate before R is >= 0, so any R' the shorter scan finds lies before the winner and
  // leaves it the first smallest after R'. The filter at min(held, V) leaves open every mask
  // with a candidate equal to V (V != 0 keeps its bounds strictly apart, filter.hpp).
  Fraction bound;
  if (start == 0 && weights.x_weight0 != 0 && weights.x_weight1 != 0) {
    const MaskValues values = mask_values(table, static_cast<unsigned>(masks - 1));
    if (passes_tests(values)) {
      const KindValues k = kind_values(values, 2);
      bound.offer(Scan<Fraction>::numerator(weights.x_weight1, weights.y_weight1, k), k.den1);
    }
  }
  for (std::size_t base = start / filter_block * filter_block; base < masks; base += filter_block) {
    const std::size_t end = std::min(masks, base + filter_block);
    // Table blocks of the filter block; for fewer than 64 masks the bits from `end` on are
    // padding.
    const std::span<const Block> blocks =
        table.subspan(base / block_masks, (end - base + block_masks - 1) / block_masks);
    const std::uint64_t in_table =
        end - base == filter_block ? ~std::uint64_t{0} : (std::uint64_t{1} << (end - base)) - 1;
    std::size_t next = std::max(base, start);  // the masks of the block below `next` are done
    while (next < end) {
      if (smallest.min_num == 0) {
        if (!state.offer_all(table, static_cast<unsigned>(next), why)) return false;
        ++next;
        continue;
      }
      if (smallest.min_num != held_num || smallest.min_den != held_den) {
        held_num = smallest.min_num;
        held_den = smallest.min_den;
        Fraction lower = bound;
        if (lower.min_num == 0 || lower.offer(held_num, held_den)) lower = smallest;
        threshold = CandidateFilter::raised(lower.min_num, lower.min_den);
      }
      std::uint64_t open =
          open_block(filter.coefficients(), threshold.value, blocks.data(), blocks.size(), base) &
          in_table;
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

}  // namespace

bool scan_table(std::span<const Block> table, int m, const ScanPlan& plan, Winner& winner,
                std::string& why) {
  const common::Weights& weights = plan.weights;
  const std::size_t masks = std::size_t{1} << m;
  const bool narrow = (plan.narrow >> m & 1) != 0;
  if (masks <= exact_masks) {
#if HWY_TARGET != HWY_SCALAR
    if ((plan.exact_in_floats >> m & 1) != 0) {
      return offer_tiny_table<float>(table, masks, weights, winner, why);
    }
#if HWY_HAVE_FLOAT64
    if ((plan.exact_in_doubles >> m & 1) != 0) {
      return offer_tiny_table<double>(table, masks, weights, winner, why);
    }
#endif
#endif
    return narrow ? offer_small_table(table, masks, weights, winner, why)
                  : offer_every_mask<common::SmallestFraction>(table, masks, weights, winner, why);
  }
  return narrow ? scan_large_table<common::NarrowFraction>(table, m, weights, winner, why)
                : scan_large_table<common::SmallestFraction>(table, m, weights, winner, why);
}

}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphlist {

HWY_EXPORT(scan_table);

ScanPlan::ScanPlan(const common::Weights& w) : weights(w) {
  for (int m = 0; m <= max_edges; ++m) {
    if (narrow_enough(m, w)) narrow |= std::uint32_t{1} << m;
    if (graphlist::exact_in_doubles(m, w)) exact_in_doubles |= std::uint32_t{1} << m;
    if (graphlist::exact_in_floats(m, w)) exact_in_floats |= std::uint32_t{1} << m;
  }
}

bool scan(std::span<const Block> table, int m, const ScanPlan& plan, Winner& winner,
          std::string& why) {
  assert(table.size() == block_count(m));
  return HWY_DYNAMIC_DISPATCH(scan_table)(table, m, plan, winner, why);
}

bool scan(std::span<const Block> table, int m, const common::Weights& weights, Winner& winner,
          std::string& why) {
  return scan(table, m, ScanPlan(weights), winner, why);
}

}  // namespace graphlist
#endif
