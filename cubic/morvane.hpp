// morvane: reads four weights and cubic-sized graphs, and writes for each graph the record of
// the smallest candidate fraction over its mask pairs (or stops at the first failed test).
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "common/evaluator/evaluator_driver.hpp"
#include "cubic/candidates.hpp"
#include "cubic/fast_scan.hpp"
#include "cubic/fill.hpp"
#include "cubic/layout.hpp"
#include "cubic/table.hpp"
#include "cubic/table_memory.hpp"

namespace cubic {

// How a graph's winner is found, from the weights' plan and the table's size alone.
enum class Route {
  wide,     // weights past the range where the sweep is exact: the wide scan of the whole table
  one_row,  // a table of one row, read twice: for about its smallest value, then swept from it
  chunked,  // the shape checked first; each high chunk swept as it is made, then the rows
};

// One graph's evaluation, with a table kept from graph to graph (no allocation per graph
// beyond the first table of each size).
class CubicEvaluator {
 public:
  // Fills, transforms and scans; true with the winner, or false with the first failed test.
  bool evaluate(const common::Graph& graph, const common::Weights& weights, Winner& winner,
                std::string& why);

  // The graph's table, filled and transformed as evaluate does before it scans, read out of
  // its padded rows by mask.
  std::vector<Counts> transformed(const common::Graph& graph);

 private:
  // Fill and transform in place, in padded rows; for the fast scan, each chunk's high-bit pairs
  // are scanned while it is in cache (after_chunk).
  template <class AfterChunk>
  Layout prepare(const common::Graph& graph, AfterChunk&& after_chunk);

  // The route for a graph of m edges under the plan's weights: the one place that chooses.
  static Route route(const common::Weights& weights, int m, const ScanPlan& plan);

  bool evaluate_wide(const common::Graph& graph, const common::Weights& weights, Winner& winner,
                     std::string& why);
  bool evaluate_row(const common::Graph& graph, const common::Weights& weights,
                    const ScanPlan& plan, Winner& winner, std::string& why);
  bool evaluate_chunked(const common::Graph& graph, const common::Weights& weights,
                        const ScanPlan& plan, Winner& winner, std::string& why);
  // The winner from a fast scan that visited every pair, or the reason of a failed test.
  bool finish(const FastScan& fast, const Layout& layout, const common::Weights& weights,
              Winner& winner, std::string& why);

  // The fast scan's plan for the weights of the last graph (the same for a whole run).
  const ScanPlan& plan_for(const common::Weights& weights);

  TableMemory memory_;
  Planes planes_{nullptr, nullptr};
  Planes chunk_{nullptr, nullptr};  // the chunk of the high-bit passes
  Fill fill_;
  std::optional<common::Weights> planned_for_;  // the weights of plan_, once there is one
  ScanPlan plan_;
  std::array<SweepCheck, 6> unit_checks_{};  // plan_'s checks for the bound 1 (evaluate_row)
};

// Runs morvane on `in`, writing result lines to `out`. Status 0, 1 or 2 (evaluator_driver.hpp).
common::Outcome run_morvane(std::streambuf& in, std::ostream& out,
                            const common::RunControl& control);

}  // namespace cubic
