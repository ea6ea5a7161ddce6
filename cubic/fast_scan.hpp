// The edge-pair scan in cache order, for weights under which its winner provably equals that
// of the defining order (scan.hpp):
//  - every candidate numerator of a pair that passes the tests is positive: both x-weights are
//    at least 1 and 5 x + 4 y > 0 for both weight pairs (a numerator is alpha U + gamma A with
//    alpha, gamma > 0, U >= 1, A >= 0, see Candidate below);
//  - no numerator or cross product wraps: every weight is at most fast_weight_limit in
//    magnitude. A numerator is at most 9 R W 2^(m+1) <= 9 W 2^(3m) (R <= 2^(2m-1), shift
//    <= m + 1) and a denominator at most 5 (J + K) <= (10/3) 3^m, so a cross product is below
//    30 W 24^m < 2^126 for m <= 21 and W <= 2^24.
// Then min_num is never 0 after the first offer, every comparison is the true order of the
// fractions, and the defining order keeps the smallest value, ties to the first candidate in
// the order (edge, mask, kind, side). Visiting pairs in any order and breaking ties by that key
// gives the same winner.
//
// Each pair gets its tests as the sign bits of four differences, and a check in double
// precision, with a margin far above its rounding errors, of whether one of its candidates can
// reach the best value so far. Only such pairs (a handful per graph: new bests and ties) get
// the exact 128-bit candidates. The tests 6U + 4A = S0, S1 = 2R, T0 = J + 2K and T1 = 2J + K
// hold for every transformed table (transform.hpp), so they cost nothing here.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/graph_input.hpp"
#include "cubic/candidates.hpp"
#include "cubic/layout.hpp"
#include "cubic/pair_sweep.hpp"
#include "cubic/table.hpp"

namespace cubic {

inline constexpr std::int64_t fast_weight_limit = std::int64_t{1} << 24;

class FastScan {
 public:
  // Whether the weights meet the conditions above.
  static bool applies(const common::Weights& weights);

  FastScan(const Layout& layout, const common::Weights& weights,
           common::VectorWidth width = common::VectorWidth::widest);

  // The pairs of the low bits within the block of entries base ... base + block_size() - 1.
  void low_block(const Counts* block, std::size_t base);
  // The pairs of the high bits within a gathered chunk (transform.hpp) of columns from `first`.
  void high_chunk(std::span<const Counts> chunk, std::size_t first);

  // Whether a visited pair failed a test (the reason is then found by first_failure).
  bool failed() const { return bad_ < 0; }
  const Winner& winner() const { return winner_; }

  // A candidate's value as 2^pc (alpha U + gamma A) / (delta J + epsilon K): its weights and
  // its kind's shift are in alpha and gamma, and all four are >= 0 under the conditions above.
  struct Candidate {
    std::int64_t alpha, gamma, delta, epsilon;
  };
  static std::array<Candidate, 6> candidates(const common::Weights& weights);
  // The candidates (in kind, side order) that can be the winner for some table: those that no
  // other candidate beats, or ties while coming first, at every pair.
  static std::array<bool, 6> possible(const common::Weights& weights);

 private:
  // The pairs of bit q of a region held in cache (a block or a gathered chunk), whose entry b
  // is the entry of mask mask_of(b), for the edge k.
  template <class MaskOf>
  void region(const Counts* data, int q, std::size_t size, int pc_base, int k, MaskOf mask_of);

  void consider(const Counts& lower, const Counts& upper, int pc, int k, std::size_t i);
  void rescale();

  Layout layout_;
  common::Weights weights_;
  int active_ = 0;
  bool ratio_ = true;                  // every possible candidate has alpha = gamma
  std::array<Candidate, 6> shapes_{};  // the possible candidates, first active_ of them
  std::array<SweepCheck, 6> checks_{};
  SweepFunction sweep_ = nullptr;
  int lanes_ = 2;
  std::int64_t bad_ = 0;  // negative once a pair failed a test
  bool has_best_ = false;
  common::i128 best_num_ = 0;
  std::int64_t best_den_ = 1;
  std::uint64_t best_key_ = 0;
  Winner winner_;
};

}  // namespace cubic
