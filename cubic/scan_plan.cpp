// The fast scan's plan from the weights; see scan_plan.hpp.
#include "cubic/scan_plan.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace cubic {

namespace {

bool always_zero(const CandidateShape& c) {
  return c.alpha == 0 && c.gamma == 0;
}

// Whether the candidate's check can take the ratio form (SweepVariant) of that sign: alpha =
// gamma, positive or negative.
bool ratio_form(const CandidateShape& c, bool negative) {
  return c.alpha == c.gamma && (negative ? c.alpha < 0 : c.alpha > 0);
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

constexpr std::int64_t weight_cap = std::int64_t{1} << 56;

bool within(const common::Weights& w, std::int64_t limit) {
  for (const std::int64_t v : {w.x_weight0, w.y_weight0, w.x_weight1, w.y_weight1})
    if (v < -limit || v > limit) return false;
  return true;
}

}  // namespace

std::int64_t wrap_free_limit(int m) {
  assert(m >= 1 && m <= 21);
  common::u128 bound = 72;
  for (int e = 1; e < m; ++e) bound *= 12;
  const common::u128 limit =
      (~common::u128{0} >> 1) / bound;  // the largest W with W bound <= 2^127 - 1
  return static_cast<std::int64_t>(std::min(limit, static_cast<common::u128>(weight_cap)));
}

bool narrow_enough(int m, const common::Weights& w) {
  return m <= narrow_edges && within(w, fast_weight_limit);
}

bool fast_scan_applies(const common::Weights& w, int m, const ScanPlan& plan) {
  return within(w, wrap_free_limit(m)) && compiled(plan.variant);
}

std::array<CandidateShape, 6> candidate_shapes(const common::Weights& w) {
  assert(within(w, weight_cap));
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

std::array<bool, 6> swept_candidates(const common::Weights& weights) {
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
  const auto checked = swept_candidates(weights);
  SweepVariant v{0, 0};
  int positive = 0, negative = 0;
  for (std::size_t c = 0; c < 6; ++c) {
    if (!checked[c]) continue;
    ++v.active;
    positive += ratio_form(all[c], false) ? 1 : 0;
    negative += ratio_form(all[c], true) ? 1 : 0;
  }
  // Never both signs: a candidate with alpha = gamma < 0 is below one with alpha = gamma > 0 in
  // every term (never_above, strictly: every delta is at least 1), so the positive one is not
  // swept. Were both there, the general form would run.
  v.negative = negative > 0 && positive == 0;
  v.ratios = positive > 0 && negative > 0 ? 0 : positive + negative;
  // The ratio form is a shortcut of the same check, candidate by candidate; where it has no
  // compiled variant, the general one runs for all (and where that has none, the wide scan).
  // Only kind 0 can be outside the ratio form (kinds 1 and 2 have alpha = gamma), so at most
  // two candidates are: no general variant of three to five candidates is compiled. At most 5 are
  // swept: for x_weight0 = w != 0, kinds 1 and 2 of side 0 are (6w, 6w, 2, 0) and (4w, 4w, 1, 0),
  // values 3w R' / J and 4w R' / J (R' = 2^pc R > 0), so kind 1 is never above kind 2 for w > 0 and
  // kind 2 is below kind 1 for w < 0: one of them is never swept; for w = 0 both are zero
  // everywhere and neither is. So every weight vector reaches a compiled variant (tested over a
  // grid of weights and at random).
  // The checks of the general form share a left side where their candidates have the same
  // alpha and gamma (sweep_checks then computes the same left coefficients for them). Only the
  // two of kind 0 can be general, and they share theirs exactly when both sides have the same
  // weights, x != y (else alpha = gamma); then, for x > 0 and 5 x + 4 y < 0 (else one of them is
  // never above the other), kinds 1 and 2 of side 1 are swept in the ratio form, and those of
  // side 0 not (the same numerators over smaller denominators): the variant {4, 2}, shared. For
  // x < 0 kind 2 of side 0 is below both of kind 0 at every pair, and for x = 0 kinds 1 and 2 are
  // zero everywhere and kind 0 of side 0 is never above that of side 1: a single candidate.
  // The shared left side is taken with gamma < 0 (sweep_checks divides it by |gamma| / 2 to a
  // left of one product), which the case above always has; were gamma >= 0, the checks would
  // run apart.
  if (v.active - v.ratios >= 2) {
    const CandidateShape* left = nullptr;
    v.shared = true;
    for (std::size_t c = 0; c < 6; ++c) {
      if (!checked[c] || (v.ratios > 0 && ratio_form(all[c], v.negative))) continue;
      if (all[c].gamma >= 0 ||
          (left != nullptr && (all[c].alpha != left->alpha || all[c].gamma != left->gamma)))
        v.shared = false;
      left = &all[c];
    }
  }
  if (!compiled(v)) v = {v.active, 0, false, false};
  return v;
}

ScanPlan scan_plan(const common::Weights& weights) {
  ScanPlan plan;
  // Beyond the cap no m takes the fast scan, and 9 w might not fit in 64 bits: no variant.
  if (!within(weights, weight_cap)) {
    plan.variant = {-1, 0};
    return plan;
  }
  const auto all = candidate_shapes(weights);
  plan.zeros = std::any_of(all.begin(), all.end(), always_zero);
  plan.checked = swept_candidates(weights);
  plan.variant = sweep_variant(weights);
  // The checks of the ratio form first, then the others, each in kind, side order.
  std::size_t n = 0;
  for (const bool first : {true, false}) {
    for (std::size_t c = 0; c < 6; ++c) {
      const bool ratio = plan.variant.ratios > 0 && ratio_form(all[c], plan.variant.negative);
      if (!plan.checked[c] || ratio != first) continue;
      plan.slot[c] = n;
      plan.shapes[n++] = all[c];
    }
  }
  return plan;
}

// The checks for a best value b. In the units of the sweep (filter.hpp: d = U 2^pc, sigma1 =
// 2R 2^pc = 2 (U + A) 2^pc, each an integer times a power of two, exact, and positive at a pair
// that passes its tests; T0 = J + 2K and T1 = 2J + K, integers in [0, 2^34), exact) a candidate
// N / D, with N = 2^pc (alpha U + gamma A) and D = delta J + epsilon K >= 1, reaches b (N <= b D)
// exactly when
//   (alpha - gamma) d + (gamma / 2) sigma1 <= (b (2 delta - epsilon) / 3) T1
//                                             + (b (2 epsilon - delta) / 3) T0,
// as 2^pc A = (sigma1 - 2d) / 2, 3J = 2 T1 - T0 and 3K = 2 T0 - T1. The checks must pass every
// such pair (they may pass others). Each side is c_x x + c_y y with x, y >= 0 (d, sigma1 > 0 on
// the left, T1 >= 3 and T0 >= 3 on the right at a pair that passes its tests), computed from
// rounded coefficients, with fused operations or not:
//  - each coefficient is within 2^-50 of its magnitude: alpha - gamma is exact in 64 bits and
//    rounded once; b = best_num / best_den is within 2^-52 (a conversion and a quotient; the
//    denominator is exact) and each right coefficient takes at most three more roundings (a
//    product by the integer 2 delta - epsilon or 2 epsilon - delta, exact, a quotient by 3, and
//    for the ratio form below one by gamma / 2);
//  - the two products and the sum add at most three roundings of 2^-53 (|c_x| x + |c_y| y).
// So a side is computed within 2^-49 (|c_x| x + |c_y| y) of its exact value. Moving each
// coefficient by s = 2^-40 of its magnitude, down on the left and up on the right (the move
// itself rounded, within 2^-53 of the coefficient), moves the side by about s (|c_x| x +
// |c_y| y) the same way, x and y being >= 0, far more than that error: wherever the candidate
// reaches b, computed left < exact left <= exact right <= computed right, the first strictly as
// some left coefficient is not zero (no swept candidate is zero everywhere) and d, sigma1 > 0.
// For b = 0 the right coefficients and side are exactly 0.
// Where a checked candidate has alpha = gamma > 0 (the first plan.variant.ratios) its left side
// is (gamma / 2) sigma1: the right coefficients divided by gamma / 2 (one more rounding, inside
// the 2^-50) leave sigma1, exact, against the widened right r'. There the strict step is on the
// right: for b != 0 the coefficient of T1 is not zero (2 delta - epsilon >= 2 for each of the
// six) and T1 > 0, so r' is above the exact r, and wherever the candidate reaches b, sigma1 <= r
// < r'; for b = 0 it reaches nowhere, its value alpha 2^pc R / D being positive. Where alpha =
// gamma < 0 (the first ones of a negative variant) the division turns the check over: the
// candidate reaches b exactly when sigma1 >= r, and the checks pass sigma1 > r' computed from
// coefficients moved down by s, below r by the same argument wherever b != 0; for b = 0, r' is
// exactly 0 and sigma1 > 0 at every pair that passes its tests, as every such candidate reaches 0
// there (its value is at most 0).
// A shared left side (gamma < 0, alpha != gamma) is divided by |gamma| / 2 with its right
// sides: k d - sigma1, k = (alpha - gamma) / (|gamma| / 2) rounded twice (within 2^-52) and
// moved down by s, so that the sweep forms it by one fused product. sigma1's coefficient, -1, is
// exact and not moved, so the argument above is made for the left's one rounding (of at most
// 2^-53 of its result; or, unfused, of k' d first, within 2^-53 |k'| d, covered by the move):
// with L the exact left and L' = k' d - sigma1 its value from the moved k', L' < L, strictly as
// k != 0 and d > 0, and the right r' computed is at least r + (s - 2^-49) |r|. Wherever the
// candidate reaches b, L <= r: if L' >= 0, then r > 0 and the computed left is at most L' (1 +
// 2^-53) < r (1 + 2^-53) < r'; if L' < 0, the computed left is below 0, so below r' where r >= 0,
// and where r < 0, |L'| > |r| and the computed left, at most -|L'| (1 - 2^-53), is below
// -|r| (1 - s + 2^-49), at most r'. For b = 0 the right sides are 0 and L' < L <= 0.
// Besides, the margins only let through pairs within about 2^-39 (|c_x| x + |c_y| y) of the
// bound. The left's terms are at most 9 times |N| (alpha = 9 x, gamma = 5 x + 4 y). The right's
// may cancel: its |c_x| T1 + |c_y| T0 is |b| / 3 (|2 delta - epsilon| (2J + K) + |2 epsilon -
// delta| (J + 2K)), at most 2 (J + K) / J times |b D| (side 0, epsilon = 0: (5J + 4K) / 3 against
// J; side 1 gives less). So only pairs within about 2^-35 (J + K) / J of b, relatively, are
// considered exactly: those that tie b or come that near it.
std::array<SweepCheck, 6> sweep_checks(const ScanPlan& plan, bool has_best, common::i128 best_num,
                                       std::int64_t best_den) {
  assert(best_den >= 1);
  // Before the first best every pair is considered: a bound no left side reaches.
  return sweep_checks(
      plan, has_best ? static_cast<double>(best_num) / static_cast<double>(best_den) : 0x1p900);
}

std::array<SweepCheck, 6> sweep_checks(const ScanPlan& plan, double best) {
  constexpr double slack = 0x1p-40;
  const auto up = [](double c) { return c + slack * std::fabs(c); };
  const auto down = [](double c) { return c - slack * std::fabs(c); };
  std::array<SweepCheck, 6> result{};
  // (No checks for a plan with no variant: weights beyond the cap.)
  const auto active = static_cast<std::size_t>(std::max(plan.variant.active, 0));
  assert(active <= result.size());
  for (std::size_t c = 0; c < active; ++c) {
    const CandidateShape& shape = plan.shapes[c];
    // |delta|, |epsilon| <= 5 and |alpha|, |gamma| <= 9 2^56: every integer below is exact.
    const double right_t1 = best * static_cast<double>(2 * shape.delta - shape.epsilon) / 3;
    const double right_t0 = best * static_cast<double>(2 * shape.epsilon - shape.delta) / 3;
    const double half_gamma = static_cast<double>(shape.gamma) / 2;
    if (static_cast<int>(c) < plan.variant.ratios && plan.variant.negative) {
      result[c] = {0, 1, down(right_t1 / half_gamma), down(right_t0 / half_gamma)};
    } else if (static_cast<int>(c) < plan.variant.ratios) {
      result[c] = {0, 1, up(right_t1 / half_gamma), up(right_t0 / half_gamma)};
    } else if (plan.variant.shared) {  // gamma < 0: both sides over |gamma| / 2
      result[c] = {down(static_cast<double>(shape.alpha - shape.gamma) / -half_gamma), -1,
                   up(right_t1 / -half_gamma), up(right_t0 / -half_gamma)};
    } else {
      result[c] = {down(static_cast<double>(shape.alpha - shape.gamma)), down(half_gamma),
                   up(right_t1), up(right_t0)};
    }
  }
  // A shared left side (SweepVariant) is that of the first general check: the same integers
  // rounded the same way give the same coefficients in every one of them.
  assert(!plan.variant.shared ||
         std::all_of(result.begin() + plan.variant.ratios + 1, result.begin() + active,
                     [&](const SweepCheck& c) {
                       const SweepCheck& first =
                           result[static_cast<std::size_t>(plan.variant.ratios)];
                       return c.left_d == first.left_d && c.left_sigma == first.left_sigma;
                     }));
  return result;
}

}  // namespace cubic
