// A cheap, conservative test that drops the candidates of a mask which provably cannot beat the
// smallest fraction held, so that only possible winners get the exact 128-bit comparison.
//
// It applies only while no cross product of the scan can wrap (`cross_products_exact`): the
// exact comparison is then the true order of the fractions, and a candidate N/D is refused
// exactly when N/D >= min_num/min_den. The filter proves that in double precision:
//   lower = a computed value <= N / 2^b   (coefficients rounded down by `filter_margin`)
//   upper = a computed value >= (min_num / min_den) * D / 2^b   (threshold rounded up)
// and drops the candidate when lower >= upper. Every rounding involved is below 16 units of
// 2^-53 relative to the magnitudes of its terms, far inside the margin of 2^-40. The bounds
// use v >= 1, P >= 0 and z > 0 (z >= (8P + 2) / 18 once v >= 1), so a mask failing a test
// is always reported as open, and the exact scan of that mask names the test.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/graph_input.hpp"
#include "common/int128.hpp"
#include "graphlist/subset_table.hpp"

inline constexpr double filter_margin = 0x1p-40;

// Masks per filter block: one bit each of a 64-bit word.
inline constexpr std::size_t filter_block = 64;

// Whether |num * min_den| and |min_num * den| stay below 2^127 for every candidate of a graph
// with m edges: |num| <= 8^m * max_s(6 |x_weight_s| + 4 |y_weight_s|) and den <= 8 * 3^m.
bool cross_products_exact(const Weights& weights, int m);

class CandidateFilter {
 public:
  explicit CandidateFilter(const Weights& weights);

  // Sets the threshold to min_num / min_den. Precondition: min_num != 0, min_den >= 1.
  void threshold(i128 min_num, std::int64_t min_den);

  // Bit i set when mask base + i may hold a winner or fails a test. Preconditions: a threshold
  // is set, rows.size() <= filter_block and base is a multiple of filter_block.
  std::uint64_t open_masks(std::span<const Row> rows, std::size_t base) const;

 private:
  // Candidates in scan order: kind 0 side 0, kind 0 side 1, ..., kind 2 side 1.
  // lower: kind 0 from (v, P), kinds 1 and 2 from 2z = P + M.
  std::array<double, 2> lower_v_{}, lower_p_{};
  std::array<double, 4> lower_z2_{};
  // upper: threshold times (den coefficient of TP, of TM), with TP, TM scaled by 2^-b.
  std::array<double, 6> upper_tp_{}, upper_tm_{};
};
