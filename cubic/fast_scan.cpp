// The edge-pair scan in cache order; see fast_scan.hpp for when and why it is exact.
#include "cubic/fast_scan.hpp"

#include <algorithm>
#include <bit>

#include "cubic/transform.hpp"

namespace cubic {

namespace {

bool within_limit(std::int64_t w) {
  return w >= -fast_weight_limit && w <= fast_weight_limit;
}

// The defining order of candidates as one number: edge, then mask (< 2^21), then kind, side.
std::uint64_t order_key(int k, std::size_t i, int kind, int side) {
  return (static_cast<std::uint64_t>(k) << 40) | (static_cast<std::uint64_t>(i) << 3) |
         static_cast<std::uint64_t>(2 * kind + side);
}

// Whether d's value is at most c's at every pair (U, J, K >= 1, A >= 0), and below it when
// `strict`: coefficient by coefficient of (alpha_d U + gamma_d A)(delta_c J + epsilon_c K)
// against (alpha_c U + gamma_c A)(delta_d J + epsilon_d K), strictly in a U J or U K term.
// Products of weights <= 2^24 by small constants: far inside 64 bits.
bool never_above(const FastScan::Candidate& d, const FastScan::Candidate& c, bool strict) {
  const std::int64_t left[4] = {d.alpha * c.delta, d.alpha * c.epsilon, d.gamma * c.delta,
                                d.gamma * c.epsilon};
  const std::int64_t right[4] = {c.alpha * d.delta, c.alpha * d.epsilon, c.gamma * d.delta,
                                 c.gamma * d.epsilon};
  for (int t = 0; t < 4; ++t)
    if (left[t] > right[t]) return false;
  return !strict || left[0] < right[0] || left[1] < right[1];
}

template <bool Wide, int Active, bool Ratio>
SweepFunction sweep_of() {
  if constexpr (Wide)
    return &sweep_wide<Active, Ratio>;
  else
    return &sweep<Active, Ratio>;
}

template <bool Wide, bool Ratio>
SweepFunction sweep_with(int active) {
  switch (active) {
    case 1:
      return sweep_of<Wide, 1, Ratio>();
    case 2:
      return sweep_of<Wide, 2, Ratio>();
    case 3:
      return sweep_of<Wide, 3, Ratio>();
    case 4:
      return sweep_of<Wide, 4, Ratio>();
    case 5:
      return sweep_of<Wide, 5, Ratio>();
    default:
      return sweep_of<Wide, 6, Ratio>();
  }
}

SweepFunction sweep_for(bool wide, int active, bool ratio) {
  if (wide) return ratio ? sweep_with<true, true>(active) : sweep_with<true, false>(active);
  return ratio ? sweep_with<false, true>(active) : sweep_with<false, false>(active);
}

}  // namespace

bool FastScan::applies(const common::Weights& w) {
  for (const std::int64_t v : {w.x_weight0, w.y_weight0, w.x_weight1, w.y_weight1})
    if (!within_limit(v)) return false;
  return w.x_weight0 >= 1 && w.x_weight1 >= 1 && 5 * w.x_weight0 + 4 * w.y_weight0 > 0 &&
         5 * w.x_weight1 + 4 * w.y_weight1 > 0;
}

std::array<FastScan::Candidate, 6> FastScan::candidates(const common::Weights& w) {
  // KindValues 0: x = 9U + 5A, y = 4A, shift pc, den 4J | 4J + 4K.
  // KindValues 1: x = 3R = 3U + 3A, shift pc + 1, den 2J | 5J + 2K.
  // KindValues 2: x = R = U + A, shift pc + 2, den J | 4J + K.
  return {{{9 * w.x_weight0, 5 * w.x_weight0 + 4 * w.y_weight0, 4, 0},
           {9 * w.x_weight1, 5 * w.x_weight1 + 4 * w.y_weight1, 4, 4},
           {6 * w.x_weight0, 6 * w.x_weight0, 2, 0},
           {6 * w.x_weight1, 6 * w.x_weight1, 5, 2},
           {4 * w.x_weight0, 4 * w.x_weight0, 1, 0},
           {4 * w.x_weight1, 4 * w.x_weight1, 4, 1}}};
}

std::array<bool, 6> FastScan::possible(const common::Weights& weights) {
  const auto all = candidates(weights);
  std::array<bool, 6> result{};
  for (std::size_t c = 0; c < 6; ++c) {
    result[c] = true;
    for (std::size_t d = 0; d < 6; ++d)
      if (d != c && never_above(all[d], all[c], d > c)) result[c] = false;
  }
  return result;
}

FastScan::FastScan(const Layout& layout, const common::Weights& weights, common::VectorWidth width)
    : layout_(layout), weights_(weights) {
  const auto all = candidates(weights);
  const auto can_win = possible(weights);
  for (std::size_t c = 0; c < 6; ++c) {
    if (!can_win[c]) continue;
    shapes_[static_cast<std::size_t>(active_++)] = all[c];
    ratio_ = ratio_ && all[c].alpha == all[c].gamma;
  }
  const bool wide = common::use_wide(width);
  lanes_ = wide ? 4 : 2;
  sweep_ = sweep_for(wide, active_, ratio_);
  rescale();
}

void FastScan::rescale() {
  // Before the first best every pair is considered: a scale that no left side reaches.
  const double best =
      has_best_ ? static_cast<double>(best_num_) / static_cast<double>(best_den_) : 0x1p900;
  const double scale = best / 1.5 * (1 + 0x1p-30);
  for (std::size_t c = 0; c < static_cast<std::size_t>(active_); ++c) {
    const Candidate& s = shapes_[c];
    // With ratio_ (alpha = gamma), alpha is divided out of the check.
    const double unit = ratio_ ? static_cast<double>(s.alpha) : 1;
    checks_[c] = {static_cast<double>(s.alpha) / unit, static_cast<double>(s.gamma) / unit,
                  static_cast<double>(s.delta) * scale / unit,
                  static_cast<double>(s.epsilon) * scale / unit};
  }
}

void FastScan::consider(const Counts& lower, const Counts& upper, int pc, int k, std::size_t i) {
  const PairQuantities q = pair_quantities(lower, upper);
  if (first_failed_test(q) != 0) {
    bad_ = -1;
    return;
  }
  const auto kinds = pair_kinds(q);
  bool lowered = false;
  for (int kind = 0; kind < 3; ++kind) {
    const KindValues& v = kinds[static_cast<std::size_t>(kind)];
    for (int side = 0; side < 2; ++side) {
      const common::i128 num =
          side == 0
              ? candidate_numerator(v.x, v.y, weights_.x_weight0, weights_.y_weight0, pc + kind)
              : candidate_numerator(v.x, v.y, weights_.x_weight1, weights_.y_weight1, pc + kind);
      const std::int64_t den = side == 0 ? v.den0 : v.den1;
      const std::uint64_t key = order_key(k, i, kind, side);
      if (has_best_) {
        // No wrap under the conditions of fast_scan.hpp: the true cross products.
        const common::i128 left = common::wrapping_mul(num, best_den_);
        const common::i128 right = common::wrapping_mul(best_num_, den);
        if (left > right || (left == right && key > best_key_)) continue;
      }
      has_best_ = true;
      best_num_ = num;
      best_den_ = den;
      best_key_ = key;
      winner_ = make_winner(k, i, kind, side, v);
      lowered = true;
    }
  }
  if (lowered) rescale();
}

template <class MaskOf>
void FastScan::region(const Counts* data, int q, std::size_t size, int pc_base, int k,
                      MaskOf mask_of) {
  const std::size_t count = size / 2;
  // The sweep goes 2 lanes_ pairs at a time from a multiple of 2 lanes_ (count is one:
  // regions have at least 64 entries) and stops at a group where some candidate may reach the best;
  // every pair of that group is considered, which is exact whatever their candidates.
  const std::size_t group = 2 * static_cast<std::size_t>(lanes_);
  for (std::size_t p = 0; p < count;) {
    p = sweep_(data, q, p, count, pc_base, checks_.data(), bad_);
    const std::size_t end = std::min(count, p + group);
    for (; p < end; ++p) {
      const std::size_t b = with_zero_bit(p, q);
      consider(data[b], data[b + (std::size_t{1} << q)], pc_base + popcount24(b), k, mask_of(b));
    }
  }
}

void FastScan::low_block(const Counts* block, std::size_t base) {
  const int pc_base = popcount24(base >> layout_.low_bits);
  for (int k = 0; k < layout_.low_bits; ++k)
    region(block, k, layout_.block_size(), pc_base, k, [base](std::size_t b) { return base + b; });
}

void FastScan::high_chunk(std::span<const Counts> chunk, std::size_t first) {
  // Entry b of the chunk is row b >> width_bits, column first + (b & (width - 1)); first is a
  // multiple of the width, so the popcount of the mask is popcount(first) + popcount(b).
  const int width_bits = layout_.width_bits();
  const std::size_t stride = layout_.block_size();
  const auto mask_of = [=](std::size_t b) {
    return (b >> width_bits) * stride + first + (b & ((std::size_t{1} << width_bits) - 1));
  };
  for (int bit = 0; bit < layout_.high_bits; ++bit) {
    region(chunk.data(), width_bits + bit, chunk.size(), popcount24(first), layout_.low_bits + bit,
           mask_of);
  }
}

}  // namespace cubic
