// What the weights alone decide for the fast scan (fast_scan.hpp), worked out once per weight
// vector: the bounds under which nothing wraps, the six candidates' shapes, which of them the
// sweep checks and in which variant, and the checks for a best value with their margins.
//
// No wrap. At a pair that passes its tests, with pc = popcount(i):
//  - |A|, |B| <= 2^pc 4^(m-1-pc): each sums at most 2^(m-1) terms of 3^|T \ i|, every edge of i
//    giving a factor 1 + 1 and every other edge but k one of 1 + 3. So 2^pc R, 2^pc U <= 4^(m-1).
//  - A numerator is 2^pc (alpha U + gamma A) (CandidateShape below), |alpha|, |gamma| <= 9 W
//    for weights of magnitude at most W: at most 9 W 4^(m-1).
//  - J, K <= 3^(m-1) (sums of 2^|T xor i| over subsets T of the other m - 1 edges), so every
//    denominator is at most 4J + 4K <= 8 3^(m-1).
//  - A cross product is then at most 72 W 12^(m-1), which wrap_free_limit keeps below 2^127;
//    so are the partial sums of the numerator (at most 13 W 4^(m-1)).
// Every comparison is then the true order of the fractions, denominators being >= 1.
//
// Zeros. By the rule of zero numerators (common/exact/smallest_fraction.hpp) the winner is G,
// the first smallest candidate, unless G = 0; then it is the first smallest after R, the last
// zero, or R. Where some candidate is zero at every pair (alpha = gamma = 0: a zero x-weight
// zeroes kinds 1 and 2 of its side), R lies in the last pair of the order (edge m - 1, mask
// 2^(m-1) - 1), and whether G < 0 depends only on the candidates that can be negative
// (alpha < 0 or gamma < 0): the sweep checks only those, and without a negative value the
// winner is that of the last pair alone, from an empty fraction (no value being negative, the
// last zero of the pair wins and empties it whatever it held). Where no candidate is zero
// everywhere, G is found by the sweep; a G of exactly 0 (data-dependent zeros, no negative
// value) is left to the exact scan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/evaluator/graph_input.hpp"
#include "common/exact/int128.hpp"
#include "cubic/filter.hpp"

namespace cubic {

// Every weight of magnitude up to 2^24 keeps clear of wrapping at every m <= 21.
inline constexpr std::int64_t fast_weight_limit = std::int64_t{1} << 24;

// The largest W with 72 W 12^(m-1) < 2^127 (see above), capped at 2^56 so that 9 W 5 and
// 5 x + 4 y stay far inside 64 bits. Precondition: 1 <= m <= 21.
std::int64_t wrap_free_limit(int m);

// Small tables whose exact values also fit in 64 bits: with m <= 9 and every weight within
// fast_weight_limit = W, each term of a numerator, x 2^shift w or y 2^shift w, is at most
// 14 W 4^(m-1) < 2^44 in magnitude and their sum below 2^45, and a denominator is at most
// 8 3^(m-1) < 2^16 (the bounds above), so a cross product stays below 2^61.
inline constexpr int narrow_edges = 9;
bool narrow_enough(int m, const common::Weights& weights);

// A candidate's value as 2^pc (alpha U + gamma A) / (delta J + epsilon K): its weights and its
// kind's shift are in alpha and gamma; delta and epsilon are >= 0.
struct CandidateShape {
  std::int64_t alpha, gamma, delta, epsilon;
};

// The six shapes in kind, side order. Precondition: every weight at most 2^56 in magnitude.
std::array<CandidateShape, 6> candidate_shapes(const common::Weights& weights);

// The candidates (in kind, side order) that the sweep checks: where some candidate is zero at
// every pair, those that can be negative; else all. Then of those, the ones that no other of
// them beats, or ties while coming first, at every pair. Precondition as candidate_shapes.
std::array<bool, 6> swept_candidates(const common::Weights& weights);

// The variant of the sweep that these weights run. Precondition as candidate_shapes.
SweepVariant sweep_variant(const common::Weights& weights);

struct ScanPlan {
  bool zeros = false;             // some candidate is zero at every pair
  std::array<bool, 6> checked{};  // swept_candidates(weights)
  SweepVariant variant{0, 0};     // {-1, 0} for weights beyond 2^56, which no m takes
  // The swept candidates, the first variant.active: those of the ratio form first.
  std::array<CandidateShape, 6> shapes{};
  std::array<std::size_t, 6> slot{};  // where each swept candidate is in shapes
};
ScanPlan scan_plan(const common::Weights& weights);

// Whether every weight is at most wrap_free_limit(m) in magnitude (and its sweep variant is
// compiled, which every weight vector's is: see sweep_variant in scan_plan.cpp).
bool fast_scan_applies(const common::Weights& weights, int m, const ScanPlan& plan);
inline bool fast_scan_applies(const common::Weights& weights, int m) {
  return fast_scan_applies(weights, m, scan_plan(weights));
}

// The sweep's checks of plan.shapes for the best value best_num / best_den (best_den >= 1), or
// for no best yet: every pair at which a swept candidate has a value at most the best passes
// them (scan_plan.cpp says why).
std::array<SweepCheck, 6> sweep_checks(const ScanPlan& plan, bool has_best, common::i128 best_num,
                                       std::int64_t best_den);
// The same for a bound b given as a double, exactly.
std::array<SweepCheck, 6> sweep_checks(const ScanPlan& plan, double bound);

}  // namespace cubic
