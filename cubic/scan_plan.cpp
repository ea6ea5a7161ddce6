// The fast scan's plan: candidate shapes, the swept set, the variant and the checks.
#include "cubic/scan_plan.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "cubic/candidates.hpp"

namespace cubic {

namespace {

bool always_zero(const CandidateShape& c) {
  return c.alpha == 0 && c.gamma == 0;
}

// Whether d's value is at most c's at every pair (U, J, K >= 1, A >= 0), and below it when
// `strict`: coefficient by coefficient of (alpha_d U + gamma_d A)(delta_c J + epsilon_c K)
// against (alpha_c U + gamma_c A)(delta_d J + epsilon_d K), strictly in a U J or U K term;
// sufficient whatever the signs, the four products U J, U K, A J, A K being >= 0.
// Products of coefficients <= 9 2^56 by ones <= 5: inside 64 bits.
bool never_above(const CandidateShape& d, const CandidateShape& c, bool strict) {
  const std::int64_t left[4] = {d.alpha * c.delta, d.alpha * c.epsilon, d.gamma * c.delta,
                                d.gamma * c.epsilon};
  const std::int64_t right[4] = {c.alpha * d.delta, c.alpha * d.epsilon, c.gamma * d.delta,
                                 c.gamma * d.epsilon};
  for (int t = 0; t < 4; ++t)
    if (left[t] > right[t]) return false;
  return !strict || left[0] < right[0] || left[1] < right[1];
}

}  // namespace

bool fast_scan_applies(const common::Weights& weights, int m, const ScanPlan& plan) {
  return weights_within(weights, wrap_free_limit(m)) && compiled(plan.variant);
}

std::array<CandidateShape, 6> candidate_shapes(const common::Weights& w) {
  assert(weights_within(w, weight_cap));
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

std::array<bool, 6> swept(const common::Weights& weights) {
  const auto all = candidate_shapes(weights);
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

SweepVariant sweep_variant(const common::Weights& weights) {
  const auto all = candidate_shapes(weights);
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

ScanPlan ScanPlan::of(const common::Weights& weights) {
  ScanPlan plan;
  // Beyond the cap no m takes the fast scan, and 9 w might not fit in 64 bits: no variant.
  if (!weights_within(weights, weight_cap)) {
    plan.variant = {-1, false};
    return plan;
  }
  const auto all = candidate_shapes(weights);
  plan.zeros = std::any_of(all.begin(), all.end(), always_zero);
  plan.checked = swept(weights);
  plan.variant = sweep_variant(weights);
  std::size_t n = 0;
  for (std::size_t c = 0; c < 6; ++c) {
    if (!plan.checked[c]) continue;
    plan.slot[c] = n;
    plan.shapes[n++] = all[c];
  }
  return plan;
}

// The checks for a best value b. In the units of the sweep (u = 2U 2^pc, a = 2A 2^pc, j = 3J,
// k = 3K) a candidate N / D reaches b exactly when alpha u + gamma a <= (delta j + epsilon k)
// b / 1.5; the checks must pass every such pair (they may pass others).
//  - Right side: every conversion and operation rounds by at most 2^-53 relative, about eight
//    of them from best_num to the sum (fewer where a product and a sum are fused), and its two
//    terms have the sign of b: within 2^-50 relative. Widening b by 2^-30 away from zero puts
//    the computed side beyond the exact one; for b = 0 both are exactly 0.
//  - Left side: its terms may cancel, so the error is bounded by the magnitudes instead: within
//    2^-50 M (u + a), M = max(|alpha|, |gamma|), the coefficients' own rounding included. Taking
//    slack = 2^-40 M off both coefficients lowers the exact side by slack (u + a), more than that
//    error, and u + a >= 2 since U >= 1: the computed side is below the exact one.
//  So computed left < exact left <= exact right <= computed right at every pair that reaches b.
// Where every checked candidate has alpha = gamma > 0 the left side is u + a = S1 2^pc, exact,
// and the checks are divided by alpha (one more rounding on the right, inside the 2^-50). The
// margins only let through, besides, pairs within 2^-30 of b, which are considered exactly.
std::array<SweepCheck, 6> ScanPlan::checks(bool has_best, common::i128 best_num,
                                           std::int64_t best_den) const {
  assert(compiled(variant));  // variant.active shapes
  // Before the first best every pair is considered: a bound no left side reaches.
  const double best =
      has_best ? static_cast<double>(best_num) / static_cast<double>(best_den) : 0x1p900;
  const double scale = best / 1.5 * (best < 0 ? 1 - 0x1p-30 : 1 + 0x1p-30);
  std::array<SweepCheck, 6> result{};
  for (std::size_t c = 0; c < static_cast<std::size_t>(variant.active); ++c) {
    const CandidateShape& s = shapes[c];
    const double alpha = static_cast<double>(s.alpha);
    const double gamma = static_cast<double>(s.gamma);
    const double delta = static_cast<double>(s.delta) * scale;
    const double epsilon = static_cast<double>(s.epsilon) * scale;
    if (variant.ratio) {
      result[c] = {1, 1, delta / alpha, epsilon / alpha};
    } else {
      const double slack = 0x1p-40 * std::max(std::fabs(alpha), std::fabs(gamma));
      result[c] = {alpha - slack, gamma - slack, delta, epsilon};
    }
  }
  return result;
}

}  // namespace cubic
