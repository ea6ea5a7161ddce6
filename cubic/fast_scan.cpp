// The edge-pair scan in cache order; see fast_scan.hpp for when and why it is exact.
#include "cubic/fast_scan.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "common/exact/popcount.hpp"

namespace cubic {

namespace {

// The defining order of candidates as one number: edge, then mask (< 2^21), then kind, side.
std::uint64_t order_key(int k, std::size_t i, int kind, int side) {
  return (static_cast<std::uint64_t>(k) << 40) | (static_cast<std::uint64_t>(i) << 3) |
         static_cast<std::uint64_t>(2 * kind + side);
}

// candidate_numerator in 64 bits, for narrow_enough tables.
std::int64_t narrow_numerator(std::int64_t x, std::int64_t y, std::int64_t wx, std::int64_t wy,
                              int shift) {
  return (x * wx + y * wy) * (std::int64_t{1} << shift);
}

// 8 3^(m-1), the largest denominator of a candidate (fast_scan.hpp).
std::int64_t max_denominator(int m) {
  std::int64_t d = 8;
  for (int e = 1; e < m; ++e) d *= 3;
  return d;
}

bool always_zero(const FastScan::Candidate& c) {
  return c.alpha == 0 && c.gamma == 0;
}

// Whether d's value is at most c's at every pair (U, J, K >= 1, A >= 0), and below it when
// `strict`: coefficient by coefficient of (alpha_d U + gamma_d A)(delta_c J + epsilon_c K)
// against (alpha_c U + gamma_c A)(delta_d J + epsilon_d K), strictly in a U J or U K term;
// sufficient whatever the signs, the four products U J, U K, A J, A K being >= 0.
// Products of coefficients <= 9 2^56 by ones <= 5: inside 64 bits.
bool never_above(const FastScan::Candidate& d, const FastScan::Candidate& c, bool strict) {
  const std::int64_t left[4] = {d.alpha * c.delta, d.alpha * c.epsilon, d.gamma * c.delta,
                                d.gamma * c.epsilon};
  const std::int64_t right[4] = {c.alpha * d.delta, c.alpha * d.epsilon, c.gamma * d.delta,
                                 c.gamma * d.epsilon};
  for (int t = 0; t < 4; ++t)
    if (left[t] > right[t]) return false;
  return !strict || left[0] < right[0] || left[1] < right[1];
}

constexpr std::int64_t weight_cap = std::int64_t{1} << 56;

bool within(const common::Weights& w, std::int64_t limit) {
  for (const std::int64_t v : {w.x_weight0, w.y_weight0, w.x_weight1, w.y_weight1})
    if (v < -limit || v > limit) return false;
  return true;
}

}  // namespace

std::int64_t wrap_free_limit(int m) {
  common::u128 bound = 72;
  for (int e = 1; e < m; ++e) bound *= 12;
  const common::u128 limit =
      (~common::u128{0} >> 1) / bound;  // the largest W with W bound <= 2^127 - 1
  return static_cast<std::int64_t>(std::min(limit, static_cast<common::u128>(weight_cap)));
}

bool narrow_enough(int m, const common::Weights& w) {
  return m <= narrow_edges && within(w, fast_weight_limit);
}

bool FastScan::applies(const common::Weights& w, int m, const Plan& plan) {
  return within(w, wrap_free_limit(m)) && compiled(plan.variant);
}

std::array<FastScan::Candidate, 6> FastScan::candidates(const common::Weights& w) {
  // Kind 0: x = 9U + 5A, y = 4A, shift pc, den 4J | 4J + 4K.
  // Kind 1: x = 3R = 3U + 3A, shift pc + 1, den 2J | 5J + 2K.
  // Kind 2: x = R = U + A, shift pc + 2, den J | 4J + K.
  return {{{9 * w.x_weight0, 5 * w.x_weight0 + 4 * w.y_weight0, 4, 0},
           {9 * w.x_weight1, 5 * w.x_weight1 + 4 * w.y_weight1, 4, 4},
           {6 * w.x_weight0, 6 * w.x_weight0, 2, 0},
           {6 * w.x_weight1, 6 * w.x_weight1, 5, 2},
           {4 * w.x_weight0, 4 * w.x_weight0, 1, 0},
           {4 * w.x_weight1, 4 * w.x_weight1, 4, 1}}};
}

std::array<bool, 6> FastScan::swept(const common::Weights& weights) {
  const auto all = candidates(weights);
  const bool zeros = std::any_of(all.begin(), all.end(), always_zero);
  std::array<bool, 6> eligible{};
  for (std::size_t c = 0; c < 6; ++c)
    eligible[c] = !always_zero(all[c]) && (!zeros || all[c].alpha < 0 || all[c].gamma < 0);
  std::array<bool, 6> result{};
  for (std::size_t c = 0; c < 6; ++c) {
    result[c] = eligible[c];
    for (std::size_t d = 0; d < 6 && result[c]; ++d)
      if (d != c && eligible[d] && never_above(all[d], all[c], d > c)) result[c] = false;
  }
  return result;
}

SweepVariant FastScan::variant(const common::Weights& weights) {
  const auto all = candidates(weights);
  const auto checked = swept(weights);
  SweepVariant v{0, true};
  for (std::size_t c = 0; c < 6; ++c) {
    if (!checked[c]) continue;
    ++v.active;
    v.ratio = v.ratio && all[c].alpha == all[c].gamma && all[c].alpha > 0;
  }
  // The ratio form is a shortcut of the same check; where it has no compiled variant, the
  // general one runs. At most 5 are swept: for x_weight0 = w != 0, kinds 1 and 2 of side 0
  // are (6w, 6w, 2, 0) and (4w, 4w, 1, 0), values 3w R' / J and 4w R' / J (R' = 2^pc R > 0),
  // so kind 1 is never above kind 2 for w > 0 and kind 2 is below kind 1 for w < 0: one of
  // them is never swept; for w = 0 both are zero everywhere and neither is. So every weight
  // vector reaches a compiled variant (tested over a grid of weights and at random).
  v.ratio = v.ratio && compiled(v);
  return v;
}

FastScan::Plan FastScan::plan(const common::Weights& weights) {
  Plan plan;
  // Beyond the cap no m takes the fast scan, and 9 w might not fit in 64 bits: no variant.
  if (!within(weights, weight_cap)) {
    plan.variant = {-1, false};
    return plan;
  }
  const auto all = candidates(weights);
  plan.zeros = std::any_of(all.begin(), all.end(), always_zero);
  plan.checked = swept(weights);
  plan.variant = variant(weights);
  std::size_t n = 0;
  for (std::size_t c = 0; c < 6; ++c) {
    if (!plan.checked[c]) continue;
    plan.slot[c] = n;
    plan.shapes[n++] = all[c];
  }
  return plan;
}

FastScan::FastScan(const Layout& layout, const common::Weights& weights, const Plan& plan,
                   std::optional<double> bound)
    : layout_(layout),
      weights_(weights),
      narrow_(narrow_enough(layout.m, weights)),
      max_den_(max_denominator(layout.m)),
      plan_(plan),
      bound_(plan.zeros ? std::nullopt : bound),
      group_(sweep_group()) {
  if (plan_.zeros) {
    // Only a negative value matters: the bound starts at 0, above every key.
    has_best_ = true;
    best_key_ = std::numeric_limits<std::uint64_t>::max();
  }
  rescale();
}

// The checks for a best value b (FastScan::checks). In the units of the sweep (filter.hpp:
// d = U 2^pc, sigma1 = 2R 2^pc = 2 (U + A) 2^pc, j = 3J, T1 = 2J + K, each an integer times a
// power of two, exact, and positive at a pair that passes its tests) a candidate N / D, with
// N = 2^pc (alpha U + gamma A) and D = delta J + epsilon K >= 1, reaches b (N <= b D) exactly
// when
//   (alpha - gamma) d + (gamma / 2) sigma1 <= (b (delta - 2 epsilon) / 3) j + (b epsilon) T1,
// as 2^pc A = (sigma1 - 2d) / 2 and 3K = 3 T1 - 2j. The checks must pass every such pair (they
// may pass others). Each side is c_x x + c_y y with x, y > 0, computed from rounded
// coefficients, with fused operations or not:
//  - each coefficient is within 2^-50 of its magnitude: alpha - gamma is exact in 64 bits and
//    rounded once; b = best_num / best_den is within 2^-52 (a conversion and a quotient; the
//    denominator is exact) and each right coefficient takes at most three more roundings;
//  - the two products and the sum add at most three roundings of 2^-53 (|c_x| x + |c_y| y).
// So a side is computed within 2^-49 (|c_x| x + |c_y| y) of its exact value. Moving each
// coefficient by s = 2^-40 of its magnitude, down on the left and up on the right, moves the
// side by s (|c_x| x + |c_y| y) the same way, far more than that error: wherever the candidate
// reaches b, computed left < exact left <= exact right <= computed right, the first strictly as
// some left coefficient is not zero (no swept candidate is zero everywhere). For b = 0 the right
// coefficients and side are exactly 0.
// Where every checked candidate has alpha = gamma > 0 the left side is (gamma / 2) sigma1:
// the right coefficients divided by gamma / 2 (one more rounding, inside the 2^-50) leave
// sigma1, exact, against the widened right.
// Besides, the margins only let through pairs within about 2^-39 (|c_x| x + |c_y| y) of the
// bound; the right's terms may cancel, but for the six candidates |c_j| j + |c_t| T1 is at most
// 3 times |b D| (side 0 has epsilon = 0; kind 0 of side 1 gives 4 (3J + K) |b| against
// 4 (J + K) |b|), and the left's at most 9 times |N| (alpha = 9 x, gamma = 5 x + 4 y): so only
// pairs within about 2^-35 of b, relatively, are considered exactly.
std::array<SweepCheck, 6> FastScan::checks(const Plan& plan, bool has_best, common::i128 best_num,
                                           std::int64_t best_den) {
  // Before the first best every pair is considered: a bound no left side reaches.
  return checks(plan,
                has_best ? static_cast<double>(best_num) / static_cast<double>(best_den) : 0x1p900);
}

std::array<SweepCheck, 6> FastScan::checks(const Plan& plan, double best) {
  constexpr double slack = 0x1p-40;
  const auto up = [](double c) { return c + slack * std::fabs(c); };
  const auto down = [](double c) { return c - slack * std::fabs(c); };
  std::array<SweepCheck, 6> result{};
  // (No checks for a plan with no variant: weights beyond the cap.)
  const auto active = static_cast<std::size_t>(std::max(plan.variant.active, 0));
  assert(active <= result.size());
  for (std::size_t c = 0; c < active; ++c) {
    const Candidate& shape = plan.shapes[c];
    // |delta|, |epsilon| <= 5 and |alpha|, |gamma| <= 9 2^56: every integer below is exact.
    const double right_tree = best * static_cast<double>(shape.epsilon);
    const double right_j = best * static_cast<double>(shape.delta - 2 * shape.epsilon) / 3;
    const double half_gamma = static_cast<double>(shape.gamma) / 2;
    if (plan.variant.ratio) {
      result[c] = {0, 1, up(right_tree / half_gamma), up(right_j / half_gamma)};
    } else {
      result[c] = {down(static_cast<double>(shape.alpha - shape.gamma)), down(half_gamma),
                   up(right_tree), up(right_j)};
    }
  }
  return result;
}

// Parts of 2^10 entries, 16 KiB in both planes. A narrow table is a single part, so its pairs
// still come in the defining order (checks_for).
constexpr int low_part_bits = 10;
static_assert(narrow_edges <= low_part_bits);

void FastScan::rescale() {
  // A narrow_ table sweeps with the strict checks once there is a best (checks_for).
  if (!narrow_ || !has_best_)
    checks_ = !has_best_ && bound_ ? checks(plan_, *bound_)
                                   : checks(plan_, has_best_, best_num_, best_den_);
  strict_fresh_ = false;
  stale_ = false;
}

// A narrow_ table is one block (m <= narrow_edges <= block_bits), whose pairs are visited in
// the defining order: edge by edge, masks rising. Every pair visited after the best then comes
// after it in the order too, so a tie cannot win, only a value v < b = N / D can (with zeros,
// b = 0 and only a negative value matters). Values are fractions with denominators at most
// max_den_ = 8 3^(m-1) (fast_scan.hpp), so v < b gives v <= b - 1 / (max_den_ D) = b', and the
// checks for the bound b' pass every pair that can win there, while the exact ties of b (and
// the near ones, beyond the checks' margins above b') no longer stop the sweep. Only for narrow_
// tables: there |N| < 2^45 and D, max_den_ < 2^16, so N max_den_ - 1 and D max_den_ stay far inside
// 64 bits.
static_assert(narrow_edges <= block_bits);

const SweepCheck* FastScan::checks_for() {
  if (!narrow_ || !has_best_) return checks_.data();
  if (!strict_fresh_) {
    strict_checks_ = checks(plan_, true, best_num_ * max_den_ - 1, best_den_ * max_den_);
    strict_fresh_ = true;
  }
  return strict_checks_.data();
}

void FastScan::consider(const Counts& lower, const Counts& upper, int pc, int k, std::size_t i,
                        const SweepCheck* swept_checks) {
  const PairQuantities q = pair_quantities(lower, upper);
  if (first_failed_test(q) != 0) {
    bad_ = -1;
    return;
  }
  const auto kinds = pair_kinds(q);
  // The sweep's check again, candidate by candidate (the same quantities, exact, so the same
  // margins): only a candidate that may reach the best so far gets its exact value.
  const double sigma1 = scaled_sign(q.s1, pc + 1);
  const double d = scaled_sign(q.s0, pc) - sigma1;
  const double j = static_cast<double>(3 * q.j);
  const double t1 = static_cast<double>(q.t1);
  bool lowered = false;
  for (int kind = 0; kind < 3; ++kind) {
    const KindValues& v = kinds[static_cast<std::size_t>(kind)];
    for (int side = 0; side < 2; ++side) {
      const auto c = static_cast<std::size_t>(2 * kind + side);
      if (!plan_.checked[c]) continue;
      const SweepCheck& check = swept_checks[plan_.slot[c]];
      const double left =
          plan_.variant.ratio ? sigma1 : check.left_d * d + check.left_sigma * sigma1;
      if (!(left < check.right_tree * t1 + check.right_j * j)) continue;
      const std::int64_t wx = side == 0 ? weights_.x_weight0 : weights_.x_weight1;
      const std::int64_t wy = side == 0 ? weights_.y_weight0 : weights_.y_weight1;
      const common::i128 num = narrow_ ? common::i128{narrow_numerator(v.x, v.y, wx, wy, pc + kind)}
                                       : candidate_numerator(v.x, v.y, wx, wy, pc + kind);
      const std::int64_t den = side == 0 ? v.den0 : v.den1;
      const std::uint64_t key = order_key(k, i, kind, side);
      if (has_best_) {
        // No wrap within wrap_free_limit (fast_scan.hpp), nor in 64 bits when narrow_: the
        // true cross products.
        const common::i128 lhs = narrow_ ? common::i128{static_cast<std::int64_t>(num) * best_den_}
                                         : common::wrapping_mul(num, best_den_);
        const common::i128 rhs = narrow_ ? common::i128{static_cast<std::int64_t>(best_num_) * den}
                                         : common::wrapping_mul(best_num_, den);
        if (lhs > rhs || (lhs == rhs && key > best_key_)) continue;
      }
      has_best_ = true;
      best_num_ = num;
      best_den_ = den;
      best_key_ = key;
      winner_ = make_winner(k, i, kind, side, v);
      lowered = true;
    }
  }
  // The checks follow at the next sweep: those of an earlier best stay sound (region).
  stale_ = stale_ || lowered;
}

FastScan::Result FastScan::result() const {
  if (plan_.zeros) return best_num_ < 0 ? Result::found : Result::last_pair;
  if (bound_ && !has_best_) return Result::unbounded;
  if (best_num_ == 0) return Result::exact;
  if (bound_) {
    // Every candidate at most the bound was let through (the checks), and so was, once the
    // best was below it, every one at most the best: proof enough when best < bound, that is
    // num < bound den. Computed, each side is within 2^-53 of its magnitude (|num| < 2^127,
    // den < 2^37 exact): a difference beyond 2^-51 of both decides it.
    const double num = static_cast<double>(best_num_);
    const double bound_den = *bound_ * static_cast<double>(best_den_);
    if (!(num < bound_den - 0x1p-51 * (std::fabs(num) + std::fabs(bound_den))))
      return Result::unbounded;
  }
  return Result::found;
}

template <class MaskOf>
void FastScan::region(const SweepRegion& where, int q, std::size_t size, int pc_base, int k,
                      MaskOf mask_of) {
  const std::size_t count = size / 2;
  // The sweep goes group_ pairs at a time from a multiple of group_ (count is one: regions
  // have at least 64 entries) and stops at a group where some candidate may reach the best;
  // the pairs it names there are considered in order, then the sweep goes on after the group
  // with the best so far (a pair it did not name cannot reach a best that only went down).
  for (std::size_t p = 0; p < count; p += group_) {
    std::uint64_t hits = 0;
    if (stale_) rescale();
    const SweepCheck* swept_checks = checks_for();
    p = sweep(where, q, p, count, swept_checks, plan_.variant, bad_, hits);
    for (; hits != 0; hits &= hits - 1) {
      const std::size_t b = with_zero_bit(p + static_cast<std::size_t>(std::countr_zero(hits)), q);
      const int pc = pc_base + common::popcount24(b);
      consider(where.entry(b, pc), where.entry(b + (std::size_t{1} << q), pc + 1), pc, k,
               mask_of(b), swept_checks);
    }
  }
}

void FastScan::low_block(const Planes& planes, std::size_t row) {
  const std::size_t base = row << layout_.low_bits;
  const int pc_base = common::popcount24(row);
  const std::size_t start = row * layout_.stride;
  // The lowest bits part by part, each part of both planes held in the first-level cache, then
  // the rest over the whole row.
  const int part_bits = std::min(layout_.low_bits, low_part_bits);
  const std::size_t part = std::size_t{1} << part_bits;
  for (std::size_t from = 0; from < layout_.block_size(); from += part) {
    const SweepRegion where{planes.sign + start + from, planes.tree + start + from};
    const int pc = pc_base + common::popcount24(from);
    for (int k = 0; k < part_bits; ++k)
      region(where, k, part, pc, k, [base, from](std::size_t b) { return base + from + b; });
  }
  const SweepRegion where{planes.sign + start, planes.tree + start};
  for (int k = part_bits; k < layout_.low_bits; ++k)
    region(where, k, layout_.block_size(), pc_base, k, [base](std::size_t b) { return base + b; });
}

void FastScan::high_chunk(const Planes& chunk, std::size_t first) {
  // Entry b of the chunk is row b >> width_bits, column first + (b & (width - 1)), stored at b;
  // first is a multiple of the width, so the popcount of the mask is popcount(first) +
  // popcount(b).
  const int width_bits = layout_.width_bits();
  const int low_bits = layout_.low_bits;
  const auto mask_of = [=](std::size_t b) {
    return ((b >> width_bits) << low_bits) + first + (b & ((std::size_t{1} << width_bits) - 1));
  };
  const SweepRegion where{chunk.sign, chunk.tree};
  const std::size_t size = layout_.chunk_width() * layout_.rows();
  for (int bit = 0; bit < layout_.high_bits; ++bit)
    region(where, width_bits + bit, size, common::popcount24(first), low_bits + bit, mask_of);
}

}  // namespace cubic
