// The closing line of --summary: how many graphs got a result line, how many failed a test, the
// wall time, and the smallest value among the result lines with the first graph that has it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/evaluator/graph_input.hpp"
#include "common/evaluator/winner_value.hpp"

namespace common {

class RunSummary {
 public:
  // Graph `graph` (1-based input position) got the result line with these fields.
  void result(std::int64_t graph, const Weights& weights, const WinnerFields& fields) {
    result(graph, winner_value(weights, fields));
  }
  // The same with the line's value worked out already.
  void result(std::int64_t graph, WinnerValue value);

  // A graph failed a test of the scan.
  void failed() { ++failed_; }

  // "<program>: <G> graphs, <F> failed, <T> s, smallest <P>/<Q> at graph <K>", without a
  // newline; the part from ", smallest" on only when some graph got a result line.
  std::string line(std::string_view program, double seconds) const;

 private:
  std::int64_t results_ = 0;
  std::int64_t failed_ = 0;
  std::int64_t smallest_graph_ = 0;
  WinnerValue smallest_;
};

// Seconds with three decimals, "12.345".
std::string seconds_text(double seconds);

}  // namespace common
