// The edge-pair scan in cache order, for every weight vector under which no numerator or cross
// product wraps (fast_scan_applies in scan_plan.hpp, which proves the bound); its winner
// provably equals that of the defining order (scan.hpp), by the rule of zero numerators
// (common/exact/smallest_fraction.hpp) as scan_plan.hpp applies it.
//
// Each pair gets its tests A >= 0 and U >= 1 exactly in doubles, and a check in double
// precision, with margins above its rounding errors (sweep_checks in scan_plan.cpp), of
// whether one of its candidates can reach the best value so far. Only such pairs (a handful per
// graph: new bests and ties) get the exact 128-bit candidates. The tests 6U + 4A = S0, S1 = 2R,
// T0 = J + 2K and T1 = 2J + K hold for every transformed table (transform.hpp), so they cost
// nothing here; J >= 1 and K >= 1 are checked once per graph (spanning_edges.hpp), or for a
// table of one row by the pass that finds its starting bound (smallest_value in filter.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/evaluator/graph_input.hpp"
#include "cubic/candidates.hpp"
#include "cubic/filter.hpp"
#include "cubic/layout.hpp"
#include "cubic/scan_plan.hpp"
#include "cubic/table.hpp"

namespace cubic {

class FastScan {
 public:
  // With a bound, the checks let through before the first best only the pairs where a swept
  // candidate is at most `bound` (any number); result() then asks for a scan without it unless
  // the smallest value proves to lie below it.
  FastScan(const Layout& layout, const common::Weights& weights, const ScanPlan& plan,
           std::optional<double> bound = {});

  // The pairs of the low bits within the stored row of masks row 2^low_bits ... (row + 1)
  // 2^low_bits - 1.
  void low_block(const Planes& planes, std::size_t row);
  // The pairs of the high bits within the chunk of columns [first, first + chunk_width) of
  // every row, held in `chunk` row after row (transform_high).
  void high_chunk(const Planes& chunk, std::size_t first);

  // Whether a visited pair failed a test (the reason is then found by first_failure).
  bool failed() const { return failed_; }

  // What decides the winner once every pair is visited.
  enum class Result {
    found,      // winner(): the first smallest candidate
    last_pair,  // the winner of the last pair alone (last_pair_winner in scan.hpp)
    exact,      // a zero is the smallest value and no candidate is zero everywhere: scan()
    unbounded,  // the bound was below the smallest value: FastScan again without it
  };
  Result result() const;
  const Winner& winner() const { return winner_; }

 private:
  // The pairs of edge k whose lower entries are the `size` / 2 with bit `bit` clear in `region`,
  // the first of them with pc_base set bits, and mask_of(b) the mask of the entry at b.
  template <class MaskOf>
  void visit_bit(const SweepRegion& region, int bit, std::size_t size, int pc_base, int k,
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
  ScanPlan plan_;
  std::optional<double> bound_;
  std::array<SweepCheck, 6> checks_{};         // of plan_.shapes, for the best so far (but narrow_)
  std::array<SweepCheck, 6> strict_checks_{};  // for values below it (checks_for)
  bool strict_fresh_ = false;                  // whether strict_checks_ are for this best
  bool stale_ = false;                         // whether the best went down since checks_ were made
  std::size_t group_ = 1;
  bool failed_ = false;  // whether a visited pair failed a test
  bool has_best_ = false;
  common::i128 best_num_ = 0;
  std::int64_t best_den_ = 1;
  std::uint64_t best_key_ = 0;
  Winner winner_;
};

}  // namespace cubic
