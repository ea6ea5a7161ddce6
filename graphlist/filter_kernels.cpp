// The single-precision rejection test of the scan; see filter.hpp for its argument.
// The test of a run of masks is one vector kernel: lane i of a vector is mask base + i, its
// columns loaded from the blocks it spans (a block gives eight lanes of each column). The
// rounding argument holds on every target, whether or not it fuses a multiply and an add (a
// fused one rounds once instead of twice).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "graphlist/filter_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "common/exact/popcount.hpp"
#include "graphlist/filter.hpp"

#ifndef GRAPHLIST_CANDIDATE_FILTER_SCALES
#define GRAPHLIST_CANDIDATE_FILTER_SCALES
namespace graphlist {

// 2^-popcount(i) for the masks i < 64 of a block, and 2^-b for b <= 14 edges: powers of two,
// so that scaling the threshold by them is exact.
alignas(64) constexpr std::array<float, filter_block> lane_scales = [] {
  std::array<float, filter_block> scales{};
  for (std::size_t i = 0; i < scales.size(); ++i) {
    float scale = 1;
    for (int b = common::popcount24(i); b > 0; --b) scale /= 2;
    scales[i] = scale;
  }
  return scales;
}();
constexpr std::array<float, 16> edge_scales = [] {
  std::array<float, 16> scales{};
  float scale = 1;
  for (float& s : scales) {
    s = scale;
    scale /= 2;
  }
  return scales;
}();

}  // namespace graphlist
#endif

HWY_BEFORE_NAMESPACE();
namespace graphlist::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Column `col` of the masks at + 0 .. at + Lanes(d) - 1 of the blocks from `blocks` (at is a
// multiple of the lane count): one load within a block, else two halves joined. (Scalable
// vectors may hold fewer lanes than they can: the lanes they have decide.)
template <class D>
HWY_INLINE hn::Vec<D> column_of(D d, const Block* blocks, std::size_t at, std::size_t col) {
#if HWY_TARGET != HWY_SCALAR
  if constexpr (hn::MaxLanes(D()) > block_masks) {
    if (hn::Lanes(d) > block_masks) {
      const hn::Half<D> dh;
      return hn::Combine(d, column_of(dh, blocks, at + hn::Lanes(dh), col),
                         column_of(dh, blocks, at, col));
    }
  }
#endif
  return hn::LoadU(d, blocks[at / block_masks][col].data() + at % block_masks);
}

// The open lanes of the masks at + 0 .. at + Lanes(d) - 1 from their columns, `scaled` being the
// raised threshold times 2^-b of each lane.
template <class D>
HWY_INLINE hn::Mask<D> open_lanes(D d, const CandidateFilter::Coefficients& c, const Block* blocks,
                                  std::size_t at, hn::Vec<hn::Rebind<float, D>> scaled) {
  const hn::Rebind<float, D> df;
  using VF = hn::Vec<decltype(df)>;
  const auto p = column_of(d, blocks, at, column::plain_sign);
  const auto merged = column_of(d, blocks, at, column::merged_sign);
  const auto tp = column_of(d, blocks, at, column::plain_tree);
  const auto tm = column_of(d, blocks, at, column::merged_tree);
  // Exact: P + M is even and below 2^29 in magnitude, and |v| <= 5 * 2^28 < 2^31.
  const auto z = hn::ShiftRight<1>(hn::Add(p, merged));
  const auto v = hn::Add(hn::ShiftLeft<2>(merged), z);
  const auto one = hn::Set(d, 1);
  const auto failed = hn::Or(hn::Or(hn::Lt(p, hn::Zero(d)), hn::Lt(v, one)), hn::Lt(tp, one));
  const VF vf = hn::ConvertTo(df, v), pf = hn::ConvertTo(df, p), zf = hn::ConvertTo(df, z);
  // q TP 2^-b and q TM 2^-b, raised.
  const VF q_tp = hn::Mul(scaled, hn::ConvertTo(df, tp));
  const VF q_tm = hn::Mul(scaled, hn::ConvertTo(df, tm));
  auto times = [&](float coefficient, VF x) { return hn::Mul(hn::Set(df, coefficient), x); };
  const VF kind0_side0 = hn::Add(times(c.kind0_v[0], vf), times(c.kind0_p[0], pf));
  const VF side0 = hn::Min(kind0_side0, times(c.side0_z, zf));
  const VF kind0_side1 = hn::Add(times(c.kind0_v[1], vf), times(c.kind0_p[1], pf));
  const VF kind1_side1 = times(c.kind1_side1_z, zf);
  const VF kind2_side1 = times(c.kind2_side1_z, zf);
  const auto below = hn::Or(hn::Or(hn::Lt(side0, q_tp), hn::Lt(kind0_side1, hn::Add(q_tp, q_tm))),
                            hn::Or(hn::Lt(kind1_side1, hn::Add(times(5, q_tp), times(2, q_tm))),
                                   hn::Lt(kind2_side1, hn::Add(times(4, q_tp), q_tm))));
  return hn::Or(failed, hn::RebindMask(d, below));
}

// The open bits of masks at .. at + k Lanes(d) - 1 for the k vectors that fit below `end`.
template <class D>
HWY_INLINE std::uint64_t open_bits(D d, const CandidateFilter::Coefficients& c, const Block* blocks,
                                   std::size_t& at, std::size_t end, float threshold) {
  static_assert(hn::MaxLanes(D()) < 64, "a vector's bits fit in bytes[8], shifted below bit 64");
  const hn::Rebind<float, D> df;
  const std::size_t lanes = hn::Lanes(d);
  std::uint64_t open = 0;
  for (; at + lanes <= end; at += lanes) {
    const auto scaled = hn::Mul(hn::Set(df, threshold), hn::LoadU(df, lane_scales.data() + at));
    std::uint8_t bytes[8] = {};
    hn::StoreMaskBits(d, open_lanes(d, c, blocks, at, scaled), bytes);
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    open |= (bits & ((std::uint64_t{1} << lanes) - 1)) << at;  // lanes <= 16
  }
  return open;
}

}  // namespace

std::uint64_t open_block(const CandidateFilter::Coefficients& c, float threshold,
                         const Block* blocks, std::size_t count, std::size_t base) {
  // Every mask of the block has the edges of `base` and its own: 2^-b is the product of scales.
  const float block_threshold = threshold * edge_scales[hwy::PopCount(base)];
  const std::size_t end = block_masks * count;
  std::size_t at = 0;
  std::uint64_t open =
      open_bits(hn::CappedTag<std::int32_t, 16>(), c, blocks, at, end, block_threshold);
  // The blocks left over when the table is smaller than a vector.
  open |=
      open_bits(hn::CappedTag<std::int32_t, block_masks>(), c, blocks, at, end, block_threshold);
  return open;
}

}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphlist {

namespace {

// w moved down by the margin: at most w - (margin - 4u) |w| after rounding.
float rounded_down(double w) {
  const auto rounded = static_cast<float>(w);
  return rounded - filter_margin * std::fabs(rounded);
}

}  // namespace

CandidateFilter::CandidateFilter(const common::Weights& weights) {
  const auto x0 = static_cast<double>(weights.x_weight0);
  const auto x1 = static_cast<double>(weights.x_weight1);
  Coefficients& c = coefficients_;
  c.kind0_v[0] = rounded_down(x0 / 4);
  c.kind0_v[1] = rounded_down(x1 / 4);
  c.kind0_p[0] = rounded_down(static_cast<double>(weights.y_weight0));
  c.kind0_p[1] = rounded_down(static_cast<double>(weights.y_weight1));
  c.side0_z = rounded_down(std::min(3 * x0, 4 * x0));
  c.kind1_side1_z = rounded_down(6 * x1);
  c.kind2_side1_z = rounded_down(4 * x1);
}

CandidateFilter::Threshold CandidateFilter::raised(common::i128 min_num, std::int64_t min_den) {
  assert(min_den >= 1);
  // The quotient is within 4 units of 2^-24 of min_num / min_den; the margin puts it above.
  const auto quotient =
      static_cast<float>(static_cast<double>(min_num) / static_cast<double>(min_den));
  return {quotient + filter_margin * std::fabs(quotient)};
}

void CandidateFilter::threshold(common::i128 min_num, std::int64_t min_den) {
  threshold_ = raised(min_num, min_den).value;
}

HWY_EXPORT(open_block);

std::uint64_t CandidateFilter::open_masks(std::span<const Block> blocks, std::size_t base) const {
  assert(blocks.size() <= filter_block / 8 && base % filter_block == 0);
  return HWY_DYNAMIC_DISPATCH(open_block)(coefficients_, threshold_, blocks.data(), blocks.size(),
                                          base);
}

}  // namespace graphlist
#endif
