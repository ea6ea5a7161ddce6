// The --summary line; see run_summary.hpp.
#include "common/evaluator/run_summary.hpp"

#include <cstdio>

namespace common {

namespace {

// ", stopped at graph 32: bad input": where the lines of the run stop, and why.
std::string stop_text(const Stop& stop, std::int64_t graph) {
  std::string text = ", stopped at ";
  text += stop.in_weights ? "the weights" : "graph " + std::to_string(graph);
  switch (stop.cause) {
    case Stop::Cause::none:
      break;
    case Stop::Cause::bad_input:
      return text + ": bad input";
    case Stop::Cause::read_error:
      return text + ": read error";
    case Stop::Cause::write_error:
      return text + ": write error";
    case Stop::Cause::signal:
      return text + ": signal " + std::to_string(stop.signal);
  }
  return {};
}

}  // namespace

void RunSummary::result(std::int64_t graph, WinnerValue value, std::string line) {
  // Strictly below: of equal values the first graph keeps its place.
  if (below_smallest(value)) {
    smallest_ = std::move(value);
    smallest_graph_ = graph;
    smallest_line_ = std::move(line);
  }
  ++results_;
}

std::string RunSummary::line(std::string_view program, double seconds) const {
  std::string text = std::string(program) + ": " + std::to_string(results_) + " graphs, " +
                     std::to_string(failed_) + " failed, " + seconds_text(seconds) + " s";
  if (stop_.cause != Stop::Cause::none) text += stop_text(stop_, stopped_at_);
  if (results_ > 0)
    text += ", smallest " + value_text(smallest_) + " at graph " + std::to_string(smallest_graph_);
  return text;
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

}  // namespace common
