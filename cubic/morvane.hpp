// morvane: reads four weights and cubic-sized graphs, and writes for each graph the record of
// the smallest candidate fraction over its mask pairs (or stops at the first failed test).
#pragma once

#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

#include "common/evaluator_driver.hpp"
#include "cubic/candidates.hpp"
#include "cubic/fast_scan.hpp"
#include "cubic/table.hpp"

namespace cubic {

// One graph's evaluation, with a table kept from graph to graph (no allocation per graph
// beyond the first table of each size).
class CubicEvaluator {
 public:
  explicit CubicEvaluator(common::VectorWidth width = common::VectorWidth::widest)
      : width_(width) {}

  // Fills, transforms and scans; true with the winner, or false with the first failed test.
  bool evaluate(const common::Graph& graph, const common::Weights& weights, Winner& winner,
                std::string& why);

  // The graph's table, filled and transformed as evaluate does before it scans; valid until
  // the next call.
  std::span<const Counts> transformed(const common::Graph& graph);

 private:
  // Fill and transform; for the fast scan, the high-bit pairs are scanned while in cache.
  template <class AfterChunk>
  void prepare(const common::Graph& graph, AfterChunk&& after_chunk);

  common::VectorWidth width_;
  std::vector<Counts> storage_;
  std::vector<Counts> chunk_;  // one gathered chunk of the high-bit passes
  std::span<Counts> table_;
};

// Runs morvane on `in`, writing result lines to `out`. Status 0, 1 or 2 (evaluator_driver.hpp).
common::Outcome run_morvane(std::streambuf& in, std::ostream& out,
                            const common::RunControl& control);
// The same with a chosen sweep width (tests run both).
common::Outcome run_morvane_with(std::streambuf& in, std::ostream& out,
                                 const common::RunControl& control, common::VectorWidth width);

}  // namespace cubic
