// The edge-pair scan in cache order: the pairs of the high bits chunk by chunk while each chunk
// is in cache after its transform, then those of the low bits block by block; for every weight
// vector that fast_scan_applies (scan_plan.hpp) to. Its winner provably equals that of the
// defining order (scan.hpp):
//  - No numerator or cross product wraps (candidates.hpp), so every comparison is exact.
//  - A visit in another order finds G, the first smallest candidate (SmallestFraction's
//    offer_first, by each candidate's key in the defining order), and by the rule of zero
//    numerators (smallest_fraction.hpp) G wins unless it is 0.
//  - Where some candidate is zero at every pair (ScanPlan::zeros) the last zero R lies in the
//    last pair, and only the candidates that can be negative are swept: without a negative
//    one the winner is that of the last pair alone, offered from an empty fraction (no value
//    being negative, the last zero of the pair is taken and empties it whatever it held).
//    Where no candidate is zero everywhere, a G of exactly 0 (data-dependent zeros, no
//    negative value) is left to the exact scan.
// Each pair gets its tests as the sign bits of differences, and a check in double precision,
// with a margin above its rounding errors (ScanPlan::checks), of whether one of its candidates
// can reach the best value so far. Only such pairs (a handful per graph: new bests and ties)
// get their exact candidates, in 64 bits for narrow_enough tables and in 128 otherwise. The
// tests 6U + 4A = S0, S1 = 2R, T0 = J + 2K and T1 = 2J + K hold for every transformed table
// (transform.hpp), so they cost nothing here; J >= 1 and K >= 1 are checked once per graph
// (spanning_edges.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/evaluator/graph_input.hpp"
#include "common/exact/narrow_fraction.hpp"
#include "common/exact/smallest_fraction.hpp"
#include "cubic/candidates.hpp"
#include "cubic/filter.hpp"
#include "cubic/layout.hpp"
#include "cubic/scan_plan.hpp"
#include "cubic/table.hpp"

namespace cubic {

class FastScan {
 public:
  // Precondition: fast_scan_applies(weights, layout.m, plan), plan = ScanPlan::of(weights).
  FastScan(const Layout& layout, const common::Weights& weights, const ScanPlan& plan);

  // The pairs of the low bits within the stored block of masks base ... base + 2^low_bits - 1.
  void low_block(const Counts* block, std::size_t base);
  // The pairs of the high bits within the chunk of columns [first, first + chunk_width) of
  // every row of the stored table, in place.
  void high_chunk(const Counts* stored, std::size_t first);

  // Whether a visited pair failed a test (the reason is then found by first_failure).
  bool failed() const { return failed_; }

  // What decides the winner once every pair is visited.
  enum class Result {
    found,      // winner(): the first smallest candidate
    last_pair,  // the winner of the last pair alone (last_pair_winner in scan.hpp)
    exact,      // a zero is the smallest value and no candidate is zero everywhere: scan()
  };
  Result result() const;
  const Winner& winner() const { return winner_; }

 private:
  // The pairs of `bit` in a region of `size` entries, whose entry b has the mask mask_of(b)
  // of pc_base + popcount(b) edges; `edge` is the edge of the bit.
  template <class MaskOf>
  void sweep_region(const SweepRegion& region, int bit, std::size_t size, int pc_base, int edge,
                    MaskOf mask_of);
  // The pair (lower, upper) of `edge` at mask i, which the sweep named under swept_checks.
  void consider(const Counts& lower, const Counts& upper, int pc, int edge, std::size_t i,
                const SweepCheck* swept_checks);
  void rescale();
  // The checks that the sweep runs.
  const SweepCheck* checks_for();

  // The best so far, from whichever of narrow_best_ and wide_best_ the table keeps.
  common::i128 best_num() const { return narrow_ ? narrow_best_.min_num : wide_best_.min_num; }
  std::int64_t best_den() const { return narrow_ ? narrow_best_.min_den : wide_best_.min_den; }
  // Nothing taken yet is 1 / 0 (above_all), where no candidate is zero everywhere.
  bool has_best() const { return best_den() != 0; }

  Layout layout_;
  common::Weights weights_;
  bool narrow_ = false;       // narrow_enough(layout_.m, weights_): the best in 64 bits
  std::int64_t max_den_ = 1;  // max_denominator(layout_.m)
  ScanPlan plan_;
  std::array<SweepCheck, 6> checks_{};         // of plan_.shapes, for the best so far (but narrow_)
  std::array<SweepCheck, 6> strict_checks_{};  // for values below it (checks_for)
  bool strict_fresh_ = false;                  // whether strict_checks_ are for this best
  bool stale_ = false;                         // whether the best went down since checks_ were made
  std::size_t group_ = 1;
  bool failed_ = false;  // whether a visited pair failed a test
  // The first smallest so far (SmallestFraction's offer_first): in 64 bits when narrow_.
  common::NarrowFraction narrow_best_;
  common::SmallestFraction wide_best_;
  Winner winner_;
};

}  // namespace cubic
