// The edge-pair scan in cache order, for every weight vector under which no numerator or cross
// product wraps (|w| <= wrap_free_limit(m)); its winner provably equals that of the defining
// order (scan.hpp).
//
// No wrap. At a pair that passes its tests, with pc = popcount(i):
//  - |A|, |B| <= 2^pc 4^(m-1-pc): each sums at most 2^(m-1) terms of 3^|T \ i|, every edge of i
//    giving a factor 1 + 1 and every other edge but k one of 1 + 3. So 2^pc R, 2^pc U <= 4^(m-1).
//  - A numerator is 2^pc (alpha U + gamma A) (Candidate below), |alpha|, |gamma| <= 9 W for
//    weights of magnitude at most W: at most 9 W 4^(m-1).
//  - J, K <= 3^(m-1) (sums of 2^|T xor i| over subsets T of the other m - 1 edges), so every
//    denominator is at most 4J + 4K <= 8 3^(m-1).
//  - A cross product is then at most 72 W 12^(m-1), which wrap_free_limit keeps below 2^127;
//    so are the partial sums of the numerator (at most 13 W 4^(m-1)).
// Every comparison is then the true order of the fractions, denominators being >= 1.
//
// The rule of zero numerators. The defining order offers candidates c1, c2, ... and keeps b,
// "empty" while min_num is 0: c wins when b is empty or c < b. Let G be the first smallest
// candidate (smallest value, first in the order among those).
//  - G < 0. Before the first negative candidate n1 every value is >= 0, so b is empty or >= 0
//    and n1 wins; from then on b < 0, so no zero wins again and b is never empty: the scan from
//    n1 on keeps the first smallest value, and every candidate before n1 is above G. So G wins.
//  - G > 0. No numerator is 0, b is never empty after the first offer: G wins.
//  - G = 0. There is no negative candidate; let R be the last zero one. When R comes, b is
//    empty or positive, so R wins and empties b; the candidate after R wins whatever it is, and
//    from then on every value is positive: the winner is the first smallest after R, or R if
//    nothing comes after it.
// So the winner follows from order-free reductions: G (the first smallest, ties to the lower
// key), and when G = 0, R (the largest key of a zero). Where some candidate is zero at every
// pair (alpha = gamma = 0: a zero x-weight zeroes kinds 1 and 2 of its side), R lies in the last
// pair of the order (edge m - 1, mask 2^(m-1) - 1), and whether G < 0 depends only on the
// candidates that can be negative (alpha < 0 or gamma < 0): the scan looks for the first
// smallest negative one, and without one the winner is that of the last pair alone, from an
// empty b (no value being negative, the last zero of the pair wins and empties b whatever b
// held). Where no candidate is zero everywhere, G is found by the sweep; a G of exactly 0
// (data-dependent zeros, no negative value) is left to the exact scan.
//
// Each pair gets its tests A >= 0 and U >= 1 exactly in doubles, and a check in double
// precision, with margins above its rounding errors (FastScan::checks in fast_scan.cpp), of
// whether one of its candidates can reach the best value so far. Only such pairs (a handful per
// graph: new bests and ties) get the exact 128-bit candidates. The tests 6U + 4A = S0, S1 = 2R,
// T0 = J + 2K and T1 = 2J + K hold for every transformed table (transform.hpp), so they cost
// nothing here; J >= 1 and K >= 1 are checked once per graph (spanning_edges.hpp), or for a
// table of one row by the pass that finds its starting bound (smallest_value in filter.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/evaluator/graph_input.hpp"
#include "cubic/candidates.hpp"
#include "cubic/filter.hpp"
#include "cubic/layout.hpp"
#include "cubic/table.hpp"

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

class FastScan {
 public:
  // A candidate's value as 2^pc (alpha U + gamma A) / (delta J + epsilon K): its weights and
  // its kind's shift are in alpha and gamma; delta and epsilon are >= 0.
  struct Candidate {
    std::int64_t alpha, gamma, delta, epsilon;
  };

  // What the weights alone decide, worked out once per weight vector (for weights beyond
  // 2^56, which no m takes, a variant that is not compiled).
  struct Plan {
    bool zeros = false;             // some candidate is zero at every pair
    std::array<bool, 6> checked{};  // swept(weights)
    SweepVariant variant{0, false};
    std::array<Candidate, 6> shapes{};  // the swept candidates, the first variant.active
    std::array<std::size_t, 6> slot{};  // where each swept candidate is in shapes
  };
  static Plan plan(const common::Weights& weights);

  // Whether every weight is at most wrap_free_limit(m) in magnitude (and its sweep variant is
  // compiled, which every weight vector's is: see variant in fast_scan.cpp).
  static bool applies(const common::Weights& weights, int m, const Plan& plan);
  static bool applies(const common::Weights& weights, int m) {
    return applies(weights, m, plan(weights));
  }

  // With a bound, the checks let through before the first best only the pairs where a swept
  // candidate is at most `bound` (any number); result() then asks for a scan without it unless
  // the smallest value proves to lie below it.
  FastScan(const Layout& layout, const common::Weights& weights, const Plan& plan,
           std::optional<double> bound = {});

  // The pairs of the low bits within the stored row of masks row 2^low_bits ... (row + 1)
  // 2^low_bits - 1.
  void low_block(const Planes& planes, std::size_t row);
  // The pairs of the high bits within the chunk of columns [first, first + chunk_width) of
  // every row, held in `chunk` row after row (transform_high).
  void high_chunk(const Planes& chunk, std::size_t first);

  // Whether a visited pair failed a test (the reason is then found by first_failure).
  bool failed() const { return bad_ < 0; }

  // What decides the winner once every pair is visited.
  enum class Result {
    found,      // winner(): the first smallest candidate
    last_pair,  // the winner of the last pair alone (last_pair_winner in scan.hpp)
    exact,      // a zero is the smallest value and no candidate is zero everywhere: scan()
    unbounded,  // the bound was below the smallest value: FastScan again without it
  };
  Result result() const;
  const Winner& winner() const { return winner_; }

  // Precondition for these three: every weight at most 2^56 in magnitude.
  static std::array<Candidate, 6> candidates(const common::Weights& weights);
  // The candidates (in kind, side order) that the sweep checks: where some candidate is zero
  // at every pair, those that can be negative; else all. Then of those, the ones that no other
  // of them beats, or ties while coming first, at every pair.
  static std::array<bool, 6> swept(const common::Weights& weights);
  // The variant of the sweep that these weights run.
  static SweepVariant variant(const common::Weights& weights);
  // The sweep's checks of plan.shapes for the best value best_num / best_den (best_den >= 1),
  // or for no best yet: every pair at which a swept candidate has a value at most the best
  // passes them (fast_scan.cpp says why).
  static std::array<SweepCheck, 6> checks(const Plan& plan, bool has_best, common::i128 best_num,
                                          std::int64_t best_den);
  // The same for a bound b given as a double, exactly.
  static std::array<SweepCheck, 6> checks(const Plan& plan, double bound);

 private:
  template <class MaskOf>
  void region(const SweepRegion& where, int q, std::size_t size, int pc_base, int k,
              MaskOf mask_of);
  // The pair (lower, upper) of edge k at mask i, which the sweep named under swept_checks.
  void consider(const Counts& lower, const Counts& upper, int pc, int k, std::size_t i,
                const SweepCheck* swept_checks);
  void rescale();
  // The checks that the sweep runs.
  const SweepCheck* checks_for();

  Layout layout_;
  common::Weights weights_;
  bool narrow_ = false;       // narrow_enough(layout_.m, weights_)
  std::int64_t max_den_ = 1;  // 8 3^(m-1)
  Plan plan_;
  std::optional<double> bound_;
  std::array<SweepCheck, 6> checks_{};         // of plan_.shapes, for the best so far (but narrow_)
  std::array<SweepCheck, 6> strict_checks_{};  // for values below it (checks_for)
  bool strict_fresh_ = false;
  bool stale_ = false;  // whether the best went down since checks_ were made                  //
                        // whether strict_checks_ are for this best
  std::size_t group_ = 1;
  std::int64_t bad_ = 0;  // negative once a pair failed a test
  bool has_best_ = false;
  common::i128 best_num_ = 0;
  std::int64_t best_den_ = 1;
  std::uint64_t best_key_ = 0;
  Winner winner_;
};

}  // namespace cubic
