// The single-precision rejection test of the scan; see candidate_filter.hpp for its argument.
#include "graphlist/candidate_filter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace graphlist {

namespace {

// w moved down by the margin: at most w - (margin - 4u) |w| after rounding.
float rounded_down(double w) {
  const auto rounded = static_cast<float>(w);
  return rounded - filter_margin * std::fabs(rounded);
}

// 2^-popcount(4k) for the quads k < 16 of a block.
constexpr std::array<float, filter_block / 4> quad_scales = [] {
  std::array<float, filter_block / 4> scales{};
  for (std::size_t k = 0; k < scales.size(); ++k) {
    float scale = 1;
    for (int b = std::popcount(k); b > 0; --b) scale /= 2;
    scales[k] = scale;
  }
  return scales;
}();

using Bits = std::uint32_t __attribute__((vector_size(16)));

// The four lanes or-ed into one number.
std::uint32_t lane_bits(Bits bits) {
  return bits[0] | bits[1] | bits[2] | bits[3];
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

void CandidateFilter::threshold(common::i128 min_num, std::int64_t min_den) {
  // The quotient is within 4 units of 2^-24 of min_num / min_den; the margin puts it above.
  const auto quotient =
      static_cast<float>(static_cast<double>(min_num) / static_cast<double>(min_den));
  const float above = quotient + filter_margin * std::fabs(quotient);
  threshold_ = Float32x4{above, above / 2, above / 2, above / 4};
}

// open_lanes takes and returns eight-lane vectors by value in open_eight; it is internal and
// always inlined there, so no call of it crosses an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The open lanes (all ones) of four or eight masks from their columns, `scaled` being the
// raised threshold times 2^-b of each lane. Every lane sees the same operations in the same
// order whatever the width (no fused multiply-add in either target), so the same results.
template <class L, class F>
[[gnu::always_inline]] inline L open_lanes(const CandidateFilter::Coefficients& c, L p, L merged,
                                           L tp, L tm, F scaled) {
  // Exact: P + M is even and below 2^29 in magnitude, and |v| <= 5 * 2^28 < 2^31.
  const L z = (p + merged) >> 1;
  const L v = 4 * merged + z;
  const L failed = (p < 0) | (v < 1) | (tp < 1);
  const F vf = __builtin_convertvector(v, F), pf = __builtin_convertvector(p, F);
  const F zf = __builtin_convertvector(z, F);
  // q TP 2^-b and q TM 2^-b, raised.
  const F q_tp = scaled * __builtin_convertvector(tp, F);
  const F q_tm = scaled * __builtin_convertvector(tm, F);
  const F kind0_side0 = c.kind0_v[0] * vf + c.kind0_p[0] * pf;
  const F side0_z = c.side0_z * zf;
  const F side0 = kind0_side0 < side0_z ? kind0_side0 : side0_z;
  return failed | (side0 < q_tp) | (c.kind0_v[1] * vf + c.kind0_p[1] * pf < q_tp + q_tm) |
         (c.kind1_side1_z * zf < 5 * q_tp + 2 * q_tm) | (c.kind2_side1_z * zf < 4 * q_tp + q_tm);
}

// The open bits of quad k of a block at 4 k.
[[gnu::always_inline]] inline std::uint64_t quad_open(const CandidateFilter::Coefficients& c,
                                                      const Quad& quad, Float32x4 scaled,
                                                      std::size_t k) {
  const Int32x4 open = open_lanes(
      c, load_vector(quad[column::plain_sign]), load_vector(quad[column::merged_sign]),
      load_vector(quad[column::plain_tree]), load_vector(quad[column::merged_tree]), scaled);
  const Bits bits = __builtin_convertvector(open, Bits) & Bits{1, 2, 4, 8};
  return std::uint64_t{lane_bits(bits)} << (4 * k);
}

std::uint64_t open_four(const CandidateFilter::Coefficients& c, std::span<const Quad> quads,
                        Float32x4 threshold) {
  std::uint64_t open = 0;
  for (std::size_t k = 0; k < quads.size(); ++k) {
    open |= quad_open(c, quads[k], threshold * quad_scales[k], k);
  }
  return open;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
using WideFloats = float __attribute__((vector_size(32)));
using WideBits = std::uint32_t __attribute__((vector_size(32)));

// The open bits of quads k and k + 1 (lanes 0 .. 3 from quad k, 4 .. 7 from quad k + 1) at
// 4 k. No eight-lane vector crosses its signature, so that the function compiled for AVX2 may
// call it on any compiler.
[[gnu::always_inline]] inline std::uint64_t quad_pair_open(const CandidateFilter::Coefficients& c,
                                                           std::span<const Quad> quads,
                                                           Float32x4 threshold, std::size_t k) {
  Int32x8 columns[4];
  for (std::size_t col = 0; col < 4; ++col) {
    columns[col] = __builtin_shufflevector(load_vector(quads[k][col]),
                                           load_vector(quads[k + 1][col]), 0, 1, 2, 3, 4, 5, 6, 7);
  }
  const Float32x4 low = threshold * quad_scales[k], high = threshold * quad_scales[k + 1];
  const WideFloats scaled = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
  const Int32x8 open =
      open_lanes(c, columns[column::plain_sign], columns[column::merged_sign],
                 columns[column::plain_tree], columns[column::merged_tree], scaled);
  const WideBits bits =
      __builtin_convertvector(open, WideBits) & WideBits{1, 2, 4, 8, 16, 32, 64, 128};
  const std::uint32_t both =
      bits[0] | bits[1] | bits[2] | bits[3] | bits[4] | bits[5] | bits[6] | bits[7];
  return std::uint64_t{both} << (4 * k);
}

__attribute__((target("avx2"))) std::uint64_t open_eight(const CandidateFilter::Coefficients& c,
                                                         std::span<const Quad> quads,
                                                         Float32x4 threshold) {
  std::uint64_t open = 0;
  std::size_t k = 0;
  for (; k + 1 < quads.size(); k += 2) open |= quad_pair_open(c, quads, threshold, k);
  if (k < quads.size()) open |= quad_open(c, quads[k], threshold * quad_scales[k], k);
  return open;
}
#else
std::uint64_t open_eight(const CandidateFilter::Coefficients& c, std::span<const Quad> quads,
                         Float32x4 threshold) {
  return open_four(c, quads, threshold);
}
#endif

}  // namespace

std::uint64_t CandidateFilter::open_masks(std::span<const Quad> quads, std::size_t base,
                                          common::VectorWidth width) const {
  const Float32x4 threshold = threshold_ * std::ldexp(1.0f, -std::popcount(base));
  return common::use_wide(width) ? open_eight(coefficients_, quads, threshold)
                                 : open_four(coefficients_, quads, threshold);
}

}  // namespace graphlist
