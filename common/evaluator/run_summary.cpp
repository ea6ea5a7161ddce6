// The --summary line; see run_summary.hpp.
#include "common/evaluator/run_summary.hpp"

#include <cstdio>

namespace common {

void RunSummary::result(std::int64_t graph, WinnerValue value) {
  // Strictly below: of equal values the first graph keeps its place.
  if (results_ == 0 || value_below(value, smallest_)) {
    smallest_ = std::move(value);
    smallest_graph_ = graph;
  }
  ++results_;
}

std::string RunSummary::line(std::string_view program, double seconds) const {
  std::string text = std::string(program) + ": " + std::to_string(results_) + " graphs, " +
                     std::to_string(failed_) + " failed, " + seconds_text(seconds) + " s";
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
