// The scan of a transformed table: every mask in increasing order is tested and offers its six
// candidates, kind 0 side 0 first and kind 2 side 1 last, to the smallest fraction; the record
// of the last candidate taken is the graph's winner.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/evaluator/graph_input.hpp"
#include "graphlist/result_line.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

// What the scan works out once from the weights of a run: for each edge count m (bit m), the
// exact arithmetic its small tables allow (candidates.hpp).
struct ScanPlan {
  explicit ScanPlan(const common::Weights& w);

  common::Weights weights;
  std::uint32_t narrow = 0;            // narrow_enough(m, weights)
  std::uint32_t exact_in_doubles = 0;  // exact_in_doubles(m, weights)
  std::uint32_t exact_in_floats = 0;   // exact_in_floats(m, weights)
};

// Returns true with the winner, or false with the first failed test in `why`.
// Precondition: table.size() == block_count(m), transformed.
bool scan(std::span<const Block> table, int m, const ScanPlan& plan, Winner& winner,
          std::string& why);

// The same with a plan of its own.
bool scan(std::span<const Block> table, int m, const common::Weights& weights, Winner& winner,
          std::string& why);

}  // namespace graphlist
