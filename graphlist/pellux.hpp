// pellux: four weights, then graphs of at most 10 vertices and 14 edges; for each graph one
// result line naming the smallest of its candidate fractions over every edge subset.
#pragma once

#include <ostream>
#include <streambuf>

#include "common/evaluator/evaluator_driver.hpp"

namespace graphlist {

// Reads `in` to its end, a fault or a failed test, writing one line per graph to `out`.
common::Outcome run_pellux(std::streambuf& in, std::ostream& out,
                           const common::RunControl& control);

}  // namespace graphlist
