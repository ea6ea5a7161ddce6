// The scan of a transformed table: every mask in increasing order is tested and offers its six
// candidates, kind 0 side 0 first and kind 2 side 1 last, to the smallest fraction; the record
// of the last candidate taken is the graph's winner.
#pragma once

#include <span>
#include <string>

#include "common/evaluator/graph_input.hpp"
#include "graphlist/result_line.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

// Returns true with the winner, or false with the first failed test in `why`.
// Precondition: table.size() == block_count(m), transformed.
bool scan(std::span<const Block> table, int m, const common::Weights& weights, Winner& winner,
          std::string& why);

}  // namespace graphlist
