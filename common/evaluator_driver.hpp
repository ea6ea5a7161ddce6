// The main loop shared by the two evaluators: read a graph, evaluate it (which writes its
// result line), go on; stop at the end of input, at an input fault or at a failed test.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "common/graph_input.hpp"

namespace common {

// Exit statuses of the evaluators.
inline constexpr int status_end = 0;          // the input ended cleanly
inline constexpr int status_bad_input = 1;    // an input fault or a refused header
inline constexpr int status_failed_test = 2;  // a test of the scan failed

struct Outcome {
  int status = status_end;
  std::int64_t graph = 0;  // 1-based position of the graph concerned; 0 for the weights
  std::string reason;      // empty for status_end
};

// A whole evaluator run: standard input in, result lines out (run_pellux, run_morvane).
using EvaluatorRun = Outcome (*)(std::streambuf& in, std::ostream& out);

// `evaluate(const Graph&, const Weights&, std::string& why)` writes the graph's result line
// and returns true, or returns false with `why` set when a test fails (nothing written).
template <class Evaluate>
Outcome drive(std::streambuf& in, HeaderRule rule, Evaluate&& evaluate) {
  GraphInput input(in, rule);
  Weights weights;
  const InputStatus first = input.weights(weights);
  if (first == InputStatus::end) return {};
  if (first == InputStatus::fault) return {status_bad_input, 0, "weights: " + input.fault()};
  Graph graph;
  for (;;) {
    const InputStatus status = input.next(graph);
    if (status == InputStatus::end) return {};
    if (status == InputStatus::fault) return {status_bad_input, input.position(), input.fault()};
    std::string why;
    if (!evaluate(graph, weights, why)) return {status_failed_test, input.position(), why};
  }
}

}  // namespace common
