// The edge-pair scan in cache order; see fast_scan.hpp for when and why it is exact.
#include "cubic/fast_scan.hpp"

#include <bit>
#include <cassert>

#include "common/exact/popcount.hpp"
#include "cubic/limits.hpp"

namespace cubic {

namespace {

// The defining order of candidates as one number: edge, then mask (< 2^21), then kind, side.
std::uint64_t order_key(int edge, std::size_t i, int kind, int side) {
  assert(i < std::size_t{1} << max_edges);
  return (static_cast<std::uint64_t>(edge) << 40) | (static_cast<std::uint64_t>(i) << 3) |
         static_cast<std::uint64_t>(2 * kind + side);
}

}  // namespace

FastScan::FastScan(const Layout& layout, const common::Weights& weights, const ScanPlan& plan)
    : layout_(layout),
      weights_(weights),
      narrow_(narrow_enough(layout.m, weights)),
      max_den_(max_denominator(layout.m)),
      plan_(plan),
      group_(sweep_group()) {
  assert(fast_scan_applies(weights, layout.m, plan));
  // With a candidate zero everywhere only a negative value matters: the best starts at 0,
  // its key above every key (the default); otherwise above every value.
  if (!plan_.zeros) {
    narrow_best_ = common::NarrowFraction::above_all();
    wide_best_ = common::SmallestFraction::above_all();
  }
  rescale();
}

void FastScan::rescale() {
  // A narrow_ table sweeps with the strict checks once there is a best (checks_for).
  if (!narrow_ || !has_best()) checks_ = plan_.checks(has_best(), best_num(), best_den());
  strict_fresh_ = false;
  stale_ = false;
}

// A narrow_ table is one block (m <= narrow_edges <= block_bits), whose pairs are visited in
// the defining order: edge by edge, masks rising. Every pair visited after the best then comes
// after it in the order too, so a tie cannot win, only a value v < b = N / D can (with zeros,
// b = 0 and only a negative value matters). Values are fractions with denominators at most
// max_den_ = 8 3^(m-1) (candidates.hpp), so v < b gives v <= b - 1 / (max_den_ D) = b', and
// the checks for the bound b' pass every pair that can win there, while the exact ties of b
// (and the near ones, v > b' + 2^-30 |b'|) no longer stop the sweep. Only for narrow_ tables:
// there |N| < 2^45 and D, max_den_ < 2^16, so N max_den_ - 1 and D max_den_ stay far inside
// 64 bits.
static_assert(narrow_edges <= block_bits);

const SweepCheck* FastScan::checks_for() {
  if (!narrow_ || !has_best()) return checks_.data();
  if (!strict_fresh_) {
    strict_checks_ = plan_.checks(true, common::i128{narrow_best_.min_num} * max_den_ - 1,
                                  narrow_best_.min_den * max_den_);
    strict_fresh_ = true;
  }
  return strict_checks_.data();
}

void FastScan::consider(const Counts& lower, const Counts& upper, int pc, int edge, std::size_t i,
                        const SweepCheck* swept_checks) {
  const PairQuantities q = pair_quantities(lower, upper);
  if (first_failed_test(q) != 0) {
    failed_ = true;
    return;
  }
  const auto kinds = pair_kinds(q);
  // The sweep's check again, candidate by candidate, in its units (the same operations, so the
  // same margins): only a candidate that may reach the best so far gets its exact value.
  const double scale = power_of_two(pc);
  const double u = static_cast<double>(2 * q.u) * scale;
  const double a = static_cast<double>(2 * q.a) * scale;
  const double j = static_cast<double>(3 * q.j);
  const double k = static_cast<double>(3 * q.k);
  bool lowered = false;
  for (int kind = 0; kind < 3; ++kind) {
    const KindValues& v = kinds[static_cast<std::size_t>(kind)];
    for (int side = 0; side < 2; ++side) {
      const auto c = static_cast<std::size_t>(2 * kind + side);
      if (!plan_.checked[c]) continue;
      const SweepCheck& check = swept_checks[plan_.slot[c]];
      const double left = plan_.variant.ratio ? u + a : check.alpha * u + check.gamma * a;
      if (!(left < check.delta * j + check.epsilon * k)) continue;
      const std::int64_t wx = side == 0 ? weights_.x_weight0 : weights_.x_weight1;
      const std::int64_t wy = side == 0 ? weights_.y_weight0 : weights_.y_weight1;
      const std::int64_t den = side == 0 ? v.den0 : v.den1;
      const std::uint64_t key = order_key(edge, i, kind, side);
      // No wrap within wrap_free_limit, nor in 64 bits when narrow_ (candidates.hpp).
      const int shift = pc + kind;
      const bool taken =
          narrow_ ? narrow_best_.offer_first(common::narrow_numerator(v.x, v.y, wx, wy, shift), den,
                                             key)
                  : wide_best_.offer_first(candidate_numerator(v.x, v.y, wx, wy, shift), den, key);
      if (!taken) continue;
      winner_ = make_winner(edge, i, kind, side, v);
      lowered = true;
    }
  }
  // The checks follow at the next sweep: those of an earlier best stay sound (sweep_region).
  stale_ = stale_ || lowered;
}

FastScan::Result FastScan::result() const {
  const common::i128 best = best_num();
  if (plan_.zeros) return best < 0 ? Result::found : Result::last_pair;
  return best == 0 || !has_best() ? Result::exact : Result::found;
}

template <class MaskOf>
void FastScan::sweep_region(const SweepRegion& region, int bit, std::size_t size, int pc_base,
                            int edge, MaskOf mask_of) {
  const std::size_t count = size / 2;
  const std::size_t column_mask = (std::size_t{1} << region.width_bits) - 1;
  const auto entry = [&](std::size_t b) -> const Counts& {
    return region.base[(b >> region.width_bits) * region.stride + (b & column_mask)];
  };
  // The sweep goes group_ pairs at a time from a multiple of group_ (count is one: regions
  // have at least 64 entries) and stops at a group where some candidate may reach the best;
  // the pairs it names there are considered in order, then the sweep goes on after the group
  // with the best so far (a pair it did not name cannot reach a best that only went down).
  for (std::size_t p = 0; p < count; p += group_) {
    if (stale_) rescale();
    const SweepCheck* swept_checks = checks_for();
    const SweepStop stop = sweep(region, bit, p, count, pc_base, swept_checks, plan_.variant);
    failed_ = failed_ || stop.failed;
    p = stop.group;
    for (std::uint64_t hits = stop.hits; hits != 0; hits &= hits - 1) {
      const std::size_t b =
          with_zero_bit(p + static_cast<std::size_t>(std::countr_zero(hits)), bit);
      consider(entry(b), entry(b + (std::size_t{1} << bit)), pc_base + common::popcount24(b), edge,
               mask_of(b), swept_checks);
    }
  }
}

void FastScan::low_block(const Counts* block, std::size_t base) {
  const int pc_base = common::popcount24(base >> layout_.low_bits);
  const SweepRegion region{block, layout_.low_bits, layout_.block_size()};
  for (int bit = 0; bit < layout_.low_bits; ++bit)
    sweep_region(region, bit, layout_.block_size(), pc_base, bit,
                 [base](std::size_t b) { return base + b; });
}

void FastScan::high_chunk(const Counts* stored, std::size_t first) {
  // Entry b of the chunk is row b >> width_bits, column first + (b & (width - 1)); first is a
  // multiple of the width, so the popcount of the mask is popcount(first) + popcount(b).
  const int width_bits = layout_.width_bits();
  const int low_bits = layout_.low_bits;
  const auto mask_of = [=](std::size_t b) {
    return ((b >> width_bits) << low_bits) + first + (b & ((std::size_t{1} << width_bits) - 1));
  };
  const SweepRegion region{stored + first, width_bits, layout_.stride};
  const std::size_t size = layout_.chunk_width() * layout_.rows();
  for (int bit = 0; bit < layout_.high_bits; ++bit)
    sweep_region(region, width_bits + bit, size, common::popcount24(first), low_bits + bit,
                 mask_of);
}

}  // namespace cubic
