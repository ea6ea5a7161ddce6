// The main loop shared by the two evaluators: read a graph, evaluate it (which writes its
// result line), go on; stop at the end of input, at an input fault or at a failed test, when
// the input cannot be read or the output not written, or at a stop signal (stop_signals.hpp).
// Finished lines are flushed at least once a second, so that a long run can be followed.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "common/exit_status.hpp"
#include "common/flush_clock.hpp"
#include "common/graph_input.hpp"
#include "common/stop_signals.hpp"

using common::status_bad_input;
using common::status_end;
using common::status_failed_test;
using common::status_io_failure;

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
Outcome drive(std::streambuf& in, std::ostream& out, HeaderRule rule, Evaluate&& evaluate) {
  const Outcome input_failed{status_io_failure, 0, "the input could not be read"};
  const Outcome output_failed{status_io_failure, 0, "the output could not be written"};
  GraphInput input(in, rule);
  Weights weights;
  const InputStatus first = input.weights(weights);
  if (first == InputStatus::end) return {};
  if (first == InputStatus::failed) return input_failed;
  if (first == InputStatus::fault) return {status_bad_input, 0, "weights: " + input.fault()};
  Graph graph;
  common::FlushClock clock;
  for (;;) {
    if (const int signal = common::stop_signal())
      return {128 + signal, input.position(), "stopped by signal " + std::to_string(signal)};
    const InputStatus status = input.next(graph);
    if (status == InputStatus::end) return {};
    if (status == InputStatus::failed) return input_failed;
    if (status == InputStatus::fault) return {status_bad_input, input.position(), input.fault()};
    std::string why;
    if (!evaluate(graph, weights, why)) return {status_failed_test, input.position(), why};
    if (clock.due()) out.flush();
    if (!out) return output_failed;
  }
}
