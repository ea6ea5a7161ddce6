// A cheap, conservative test that drops the masks whose candidates provably cannot beat the
// smallest fraction held, so that only possible winners get the exact 128-bit comparison.
//
// The exact comparison is the true order of the fractions, for any 64-bit weights: no cross
// product can wrap (see `max_numerator` below). So a candidate N/D is refused exactly when
// N/D >= min_num/min_den = q. Dividing by 2^b, each candidate's test reads L >= q D 2^-b with
// L linear in v, P and z (all exact 32-bit integers here):
//   kind 0: (x_w v + 4 y_w P) / 4 against q TP (side 0) or q (TP + TM) (side 1);
//   kind 1: 3 x_w z against q TP, or 6 x_w z against q (5 TP + 2 TM);
//   kind 2: 4 x_w z against q TP, or 4 x_w z against q (4 TP + TM).
// In single precision it computes a lower bound of each L (its coefficients moved down by
// `filter_margin` times their size) and an upper bound of q D 2^-b (q moved up by the
// margin), and drops the mask when every lower bound reaches its upper bound. Every rounding
// involved (the conversions of v, P and z included) is below 16 units of 2^-24 relative to
// the sizes of the terms, far inside the margin of 2^-16. The lower bounds need v >= 1,
// P >= 0 and z > 0 (z >= (8P + 2) / 18 once v >= 1), so a mask failing a test is always
// left open (the tests are exact, in integers), and its exact scan names the test.
// Side 0 of kinds 1 and 2 share a denominator, so the smaller coefficient decides both.
// No float overflows or loses its exponent range: every value here is below 2^120 in
// magnitude, and none is smaller than 2^-48 unless it is 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/evaluator/graph_input.hpp"
#include "common/exact/int128.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

inline constexpr float filter_margin = 0x1p-16f;

// Masks per filter block: one bit each of a 64-bit word, 8 blocks of the table.
inline constexpr std::size_t filter_block = 64;

// Why no cross product wraps. Over all subsets S, sum 3^|S \ T| = 2^|T| 4^(m - |T|), so
// |P| 2^b <= 4^m and |M| 2^b <= 4^m at every mask T with b = |T|; hence |x| 2^shift <= 6 * 4^m
// and |y| 2^shift <= 4 * 4^m in every kind, and |num| <= 4^m (6 |x_weight| + 4 |y_weight|).
// Denominators are at most 8 * 3^m (TP, TM <= 3^m). Both cross products of a comparison are
// a numerator times a denominator, so below 2^120 for any 64-bit weights and m <= 14.
inline constexpr common::u128 max_numerator =
    (common::u128{1} << 28) * 10 * (common::u128{1} << 63);
inline constexpr common::u128 max_denominator = 8 * 4782969;  // 8 * 3^14
static_assert(max_numerator * max_denominator < (common::u128{1} << 120));

class CandidateFilter {
 public:
  explicit CandidateFilter(const common::Weights& weights);

  // Sets the threshold q to min_num / min_den. Precondition: min_den >= 1. At q = 0 the masks
  // left open are those that may hold a negative candidate or fail a test.
  void threshold(common::i128 min_num, std::int64_t min_den);

  // Bit i set when mask base + i may hold a winner or fails a test. Preconditions: a threshold
  // is set, blocks.size() <= filter_block / 8 and base is a multiple of filter_block. Runs on
  // the best Highway target of this processor.
  std::uint64_t open_masks(std::span<const Block> blocks, std::size_t base) const;

  // Lower bounds: kind 0 from (v, P) per side; from z: side 0 of kinds 1 and 2, side 1 of
  // kind 1 and side 1 of kind 2.
  struct Coefficients {
    float kind0_v[2] = {}, kind0_p[2] = {};
    float side0_z = 0, kind1_side1_z = 0, kind2_side1_z = 0;
  };

  // The threshold q = min_num / min_den raised by the margin, as open_block (each target's
  // kernel, filter_kernels.cpp) takes it with coefficients(): for a scan that runs on one
  // target and calls its kernel directly. Precondition: min_den >= 1.
  struct Threshold {
    float value = 0;
  };
  static Threshold raised(common::i128 min_num, std::int64_t min_den);
  const Coefficients& coefficients() const { return coefficients_; }

 private:
  Coefficients coefficients_;
  // The threshold, raised by the margin.
  float threshold_ = 0;
};

}  // namespace graphlist
