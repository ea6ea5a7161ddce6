// The vector filter of the scan in its defining order (wide_scan.hpp): over the pairs of one bit
// of a region, in order, the first vector of pairs at which some candidate is not proven to lose
// against the smallest so far, with the four tests that can fail. A vector kernel
// (wide_filter_kernels.cpp), chosen at run time among the compiled targets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/evaluator/graph_input.hpp"
#include "common/exact/int128.hpp"
#include "cubic/filter.hpp"
#include "cubic/table.hpp"

namespace cubic {

// The smallest so far, min_num / min_den with min_num != 0, and the weights, as the filter
// reads them. A candidate N / den loses when N min_den >= min_num den exactly
// (wide_filter_kernels.cpp proves when the filter may say so).
struct WideBound {
  double num;            // min_num, rounded
  double num_magnitude;  // at least |min_num|
  double den3;           // 3 min_den, exact
  double weights[4];     // x_weight0, y_weight0, x_weight1, y_weight1, rounded

  // Precondition: min_num != 0, 1 <= min_den < 2^53.
  static WideBound make(common::i128 min_num, std::int64_t min_den, const common::Weights& weights);
};

// Where the filter stopped: at the first p of a vector in which some candidate may not lose, bit
// 6t + c of `proven` set when candidate c (2 kind + side) of its pair p + t is proven to lose; or
// at the end.
struct WideStop {
  std::size_t at;
  std::uint64_t proven;
  bool failed;  // whether a visited pair failed A >= 0, U >= 1, J >= 1 or K >= 1
};

// The pairs p = from, from + 1, ... < count of `pairs`, in order, a vector at a time. from and
// count are multiples of wide_lanes(pairs.bit), which is at most 8.
WideStop wide_filter(const PairsOfBit& pairs, std::size_t from, std::size_t count,
                     const WideBound& bound);

// The pairs a vector of the filter holds for a bit q, and where lane t's pair is.
std::size_t wide_lanes(int q);

}  // namespace cubic
