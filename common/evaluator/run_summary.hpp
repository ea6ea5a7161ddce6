// The closing line of --summary: how many graphs got a result line, how many failed a test, the
// wall time, what cut the run short if anything did, and the smallest value among the result
// lines with the first graph that has it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/evaluator/graph_input.hpp"
#include "common/evaluator/winner_value.hpp"

namespace common {

// What cut a run short of the end of its input or of its lines. A failed test is not a stop:
// without --keep-going it is the answer of the run, and its line stays that of a finished run.
struct Stop {
  enum class Cause { none, bad_input, read_error, write_error, signal };
  Cause cause = Cause::none;
  int signal = 0;  // the signal's number, for Cause::signal
  // The run stopped at a fault in the weights line, before any graph.
  bool in_weights = false;
};

class RunSummary {
 public:
  // Graph `graph` (1-based input position) got the result line with these fields.
  void result(std::int64_t graph, const Weights& weights, const WinnerFields& fields) {
    result(graph, winner_value(weights, fields));
  }
  // The same with the line's value worked out already, and the graph as a line on its own
  // (for --worst; it may be left empty where it cannot be the smallest).
  void result(std::int64_t graph, WinnerValue value, std::string line = {});

  // Whether `value` is below the smallest so far (true before the first result).
  bool below_smallest(const WinnerValue& value) const {
    return results_ == 0 || value_below(value, smallest_);
  }

  // The line of the first graph with the smallest value; nothing before the first result.
  const std::string& smallest_line() const { return smallest_line_; }

  // A graph failed a test of the scan.
  void failed() { ++failed_; }

  // The run was cut short at graph `graph` (1-based): every graph before it has its line
  // written, graph `graph` has not.
  void stopped(const Stop& stop, std::int64_t graph) {
    stop_ = stop;
    stopped_at_ = graph;
  }

  // "<program>: <G> graphs, <F> failed, <T> s, smallest <P>/<Q> at graph <K>", without a
  // newline; the part from ", smallest" on only when some graph got a result line. A run cut
  // short has ", stopped at graph <S>: <why>" before that part, or ", stopped at the weights:
  // <why>"; why is "bad input", "read error", "write error" or "signal <N>".
  std::string line(std::string_view program, double seconds) const;

 private:
  std::int64_t results_ = 0;
  std::int64_t failed_ = 0;
  std::int64_t smallest_graph_ = 0;
  WinnerValue smallest_;
  std::string smallest_line_;
  Stop stop_;
  std::int64_t stopped_at_ = 0;
};

// Seconds with three decimals, "12.345".
std::string seconds_text(double seconds);

}  // namespace common
