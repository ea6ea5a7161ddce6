// The single-precision rejection test of the scan; see candidate_filter.hpp for its argument.
#include "graphlist/candidate_filter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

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

CandidateFilter::CandidateFilter(const Weights& weights) {
  const auto x0 = static_cast<double>(weights.x_weight0);
  const auto x1 = static_cast<double>(weights.x_weight1);
  kind0_v_[0] = rounded_down(x0 / 4);
  kind0_v_[1] = rounded_down(x1 / 4);
  kind0_p_[0] = rounded_down(static_cast<double>(weights.y_weight0));
  kind0_p_[1] = rounded_down(static_cast<double>(weights.y_weight1));
  side0_z_ = rounded_down(std::min(3 * x0, 4 * x0));
  kind1_side1_z_ = rounded_down(6 * x1);
  kind2_side1_z_ = rounded_down(4 * x1);
}

void CandidateFilter::threshold(i128 min_num, std::int64_t min_den) {
  // The quotient is within 4 units of 2^-24 of min_num / min_den; the margin puts it above.
  const auto quotient =
      static_cast<float>(static_cast<double>(min_num) / static_cast<double>(min_den));
  const float above = quotient + filter_margin * std::fabs(quotient);
  threshold_ = Floats{above, above / 2, above / 2, above / 4};
}

std::uint64_t CandidateFilter::open_masks(std::span<const Quad> quads, std::size_t base) const {
  const float block_scale = std::ldexp(1.0f, -std::popcount(base));
  // Lane bits of quads 0 .. 7 and 8 .. 15, each quad's four bits at 4 (k mod 8).
  Bits low_quads = {}, high_quads = {};
  for (std::size_t k = 0; k < quads.size(); ++k) {
    const Quad& quad = quads[k];
    const Lanes p = load_lanes(quad[column::plain_sign]);
    const Lanes merged = load_lanes(quad[column::merged_sign]);
    const Lanes tp = load_lanes(quad[column::plain_tree]);
    const Lanes tm = load_lanes(quad[column::merged_tree]);
    // Exact: P + M is even and below 2^29 in magnitude, and |v| <= 5 * 2^28 < 2^31.
    const Lanes z = (p + merged) >> 1;
    const Lanes v = 4 * merged + z;
    const Lanes failed = (p < 0) | (v < 1) | (tp < 1);
    const Floats vf = to_floats(v), pf = to_floats(p), zf = to_floats(z);
    // q TP 2^-b and q TM 2^-b, raised.
    const Floats scaled = threshold_ * (block_scale * quad_scales[k]);
    const Floats q_tp = scaled * to_floats(tp);
    const Floats q_tm = scaled * to_floats(tm);
    const Floats kind0_side0 = kind0_v_[0] * vf + kind0_p_[0] * pf;
    const Floats side0_z = side0_z_ * zf;
    const Floats side0 = kind0_side0 < side0_z ? kind0_side0 : side0_z;
    const Lanes open =
        failed | (side0 < q_tp) | (kind0_v_[1] * vf + kind0_p_[1] * pf < q_tp + q_tm) |
        (kind1_side1_z_ * zf < 5 * q_tp + 2 * q_tm) | (kind2_side1_z_ * zf < 4 * q_tp + q_tm);
    const Bits bits = (__builtin_convertvector(open, Bits) & Bits{1, 2, 4, 8})
                      << static_cast<std::uint32_t>(4 * (k % 8));
    if (k < 8) {
      low_quads |= bits;
    } else {
      high_quads |= bits;
    }
  }
  return lane_bits(low_quads) | (std::uint64_t{lane_bits(high_quads)} << 32);
}
