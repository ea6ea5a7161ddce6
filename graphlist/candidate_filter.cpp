// The double-precision rejection test of the scan; see candidate_filter.hpp for its argument.
#include "graphlist/candidate_filter.hpp"

#include <bit>
#include <cmath>

namespace {

u128 magnitude(std::int64_t w) {
  return w < 0 ? u128{0} - static_cast<u128>(w) : static_cast<u128>(w);
}

// w rounded to double and moved down by the margin: at most w - (margin - 4u) |w|.
double rounded_down(double w) { return w - filter_margin * std::fabs(w); }

// 2^-popcount(i) for i < 64: the scale of TP and TM within a block.
constexpr std::array<double, filter_block> low_scales = [] {
  std::array<double, filter_block> scales{};
  for (std::size_t i = 0; i < filter_block; ++i) {
    double scale = 1;
    for (int b = std::popcount(i); b > 0; --b) scale /= 2;
    scales[i] = scale;
  }
  return scales;
}();

}  // namespace

bool cross_products_exact(const Weights& weights, int m) {
  // 6 |w| + 4 |w'| < 10 * 2^63 < 2^67; 8^(m + 1) * 3^m <= 2^45 * 3^14 < 2^68: no overflow.
  const u128 side0 = 6 * magnitude(weights.x_weight0) + 4 * magnitude(weights.y_weight0);
  const u128 side1 = 6 * magnitude(weights.x_weight1) + 4 * magnitude(weights.y_weight1);
  u128 factor = 8;
  for (int i = 0; i < m; ++i) factor *= 24;
  const u128 limit = ((u128{1} << 127) - 1) / factor;
  return side0 <= limit && side1 <= limit;
}

CandidateFilter::CandidateFilter(const Weights& weights) {
  const std::array<double, 2> x = {static_cast<double>(weights.x_weight0),
                                   static_cast<double>(weights.x_weight1)};
  const std::array<double, 2> y = {static_cast<double>(weights.y_weight0),
                                   static_cast<double>(weights.y_weight1)};
  for (std::size_t s = 0; s < 2; ++s) {
    // kind 0: (x_w v + y_w 4P) 2^b; kind 1: x_w 3z 2^(b+1) = 3 x_w (2z) 2^b; kind 2: 2 x_w (2z) 2^b.
    lower_v_[s] = rounded_down(x[s]);
    lower_p_[s] = rounded_down(4 * y[s]);
    lower_z2_[s] = rounded_down(3 * x[s]);
    lower_z2_[2 + s] = rounded_down(2 * x[s]);
  }
}

void CandidateFilter::threshold(i128 min_num, std::int64_t min_den) {
  // The quotient is within 3u of min_num / min_den; the margin puts it safely above.
  const double quotient = static_cast<double>(min_num) / static_cast<double>(min_den);
  const double above = quotient + filter_margin * std::fabs(quotient);
  // Denominators as c_tp TP + c_tm TM, in scan order.
  constexpr std::array<double, 6> c_tp = {4, 4, 2, 5, 1, 4};
  constexpr std::array<double, 6> c_tm = {0, 4, 0, 2, 0, 1};
  for (std::size_t c = 0; c < 6; ++c) {
    upper_tp_[c] = above * c_tp[c];
    upper_tm_[c] = above * c_tm[c];
  }
}

std::uint64_t CandidateFilter::open_masks(std::span<const Row> rows, std::size_t base) const {
  const double base_scale = std::ldexp(1.0, -std::popcount(base));
  std::array<std::uint8_t, filter_block> open{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // All exact: integers below 2^32 and their products with powers of two.
    const double scale = base_scale * low_scales[i];
    const double p = row[column::plain_sign];
    const double merged = row[column::merged_sign];
    const double tp = row[column::plain_tree] * scale;
    const double tm = row[column::merged_tree] * scale;
    const double v = 0.5 * p + 4.5 * merged;
    const double z2 = p + merged;
    const bool failed = (row[column::plain_sign] < 0) | (v < 1) | (row[column::plain_tree] < 1);
    const bool may_win = (lower_v_[0] * v + lower_p_[0] * p < upper_tp_[0] * tp) |
                         (lower_v_[1] * v + lower_p_[1] * p < upper_tp_[1] * tp + upper_tm_[1] * tm) |
                         (lower_z2_[0] * z2 < upper_tp_[2] * tp) |
                         (lower_z2_[1] * z2 < upper_tp_[3] * tp + upper_tm_[3] * tm) |
                         (lower_z2_[2] * z2 < upper_tp_[4] * tp) |
                         (lower_z2_[3] * z2 < upper_tp_[5] * tp + upper_tm_[5] * tm);
    open[i] = static_cast<std::uint8_t>(failed | may_win);
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < filter_block; ++i) word |= std::uint64_t{open[i]} << i;
  return word;
}
