// pellux: four weights, then graphs of at most 10 vertices and 14 edges; for each graph one
// result line naming the smallest of its candidate fractions over every edge subset.
#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "common/evaluator/evaluator_driver.hpp"
#include "graphlist/fill.hpp"
#include "graphlist/result_line.hpp"
#include "graphlist/scan.hpp"

namespace graphlist {

// One graph's evaluation: fill and transform the subset table (one sweep), then scan it. The
// table and the labels are kept from graph to graph (at most 16384 rows), and the scan's plan
// from the last graph's weights.
class GraphListEvaluator {
 public:
  // True with the winner, or false with the first failed test in `why`. Preconditions: the
  // header rule accepts the graph and every endpoint is below graph.n.
  bool evaluate(const common::Graph& graph, const common::Weights& weights, Winner& winner,
                std::string& why);

 private:
  SubsetTable subsets_;
  std::optional<ScanPlan> plan_;
};

// Reads `in` to its end, a fault or a failed test, writing one line per graph to `out`.
common::Outcome run_pellux(std::streambuf& in, std::ostream& out,
                           const common::RunControl& control);

}  // namespace graphlist
