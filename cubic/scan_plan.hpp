// What the weights alone decide for the fast scan (fast_scan.hpp), worked out once per weight
// vector: the six candidates as shapes, the ones the sweep checks, the sweep's variant, and its
// checks for a best value, with the margins that make them sound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/evaluator/graph_input.hpp"
#include "common/exact/int128.hpp"
#include "cubic/filter.hpp"

namespace cubic {

// A candidate's value at a pair as 2^pc (alpha U + gamma A) / (delta J + epsilon K): its
// weights and its kind's shift are in alpha and gamma; delta and epsilon are >= 0.
struct CandidateShape {
  std::int64_t alpha, gamma, delta, epsilon;
};

struct ScanPlan {
  // Some candidate is zero at every pair (alpha = gamma = 0: a zero x-weight zeroes kinds 1
  // and 2 of its side). By the rule of zero numerators (smallest_fraction.hpp) the last zero R
  // then lies in the last pair of the order (edge m - 1, mask 2^(m-1) - 1), and whether the
  // first smallest G is below 0 depends only on the candidates that can be negative.
  bool zeros = false;
  std::array<bool, 6> checked{};  // swept(weights)
  SweepVariant variant{0, false};
  std::array<CandidateShape, 6> shapes{};  // the swept candidates, the first variant.active
  std::array<std::size_t, 6> slot{};       // where each swept candidate is in shapes

  // The plan of these weights; for weights beyond weight_cap (candidates.hpp), which no m
  // takes, a variant that is not compiled.
  static ScanPlan of(const common::Weights& weights);

  // The sweep's checks of shapes for the best value best_num / best_den (best_den >= 1), or
  // for no best yet: every pair at which a swept candidate has a value at most the best
  // passes them (scan_plan.cpp says why).
  std::array<SweepCheck, 6> checks(bool has_best, common::i128 best_num,
                                   std::int64_t best_den) const;
};

// Whether the fast scan takes a table of m edges: every weight at most wrap_free_limit(m) in
// magnitude, and the plan's sweep variant compiled (which every weight vector's is: see
// sweep_variant in scan_plan.cpp).
bool fast_scan_applies(const common::Weights& weights, int m, const ScanPlan& plan);
inline bool fast_scan_applies(const common::Weights& weights, int m) {
  return fast_scan_applies(weights, m, ScanPlan::of(weights));
}

// Precondition for these three: every weight at most weight_cap in magnitude.
std::array<CandidateShape, 6> candidate_shapes(const common::Weights& weights);
// The candidates (in kind, side order) that the sweep checks: where some candidate is zero at
// every pair, those that can be negative; else all. Then of those, the ones that no other of
// them beats, or ties while coming first, at every pair.
std::array<bool, 6> swept(const common::Weights& weights);
// The variant of the sweep that these weights run.
SweepVariant sweep_variant(const common::Weights& weights);

}  // namespace cubic
