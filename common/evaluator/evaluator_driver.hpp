// The main loop shared by the two evaluators: read a graph, evaluate it (which writes its
// result line), go on; stop at the end of input, at an input fault or at a failed test (with
// keep_going, a failed test writes the line "-" instead and the run goes on), when the input
// cannot be read or the output not written, or at a stop signal (stop_signals.hpp). Finished
// lines are flushed at least once a second, so that a long run can be followed.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "common/evaluator/flush_clock.hpp"
#include "common/evaluator/graph_input.hpp"
#include "common/evaluator/nauty_input.hpp"
#include "common/evaluator/stop_signals.hpp"
#include "common/evaluator/winner_fields.hpp"
#include "common/program/exit_status.hpp"

namespace common {

struct Outcome {
  int status = status_end;
  std::int64_t graph = 0;  // 1-based position of the graph concerned; 0 for the weights
  std::string reason;      // empty for status_end
};

// Told by the main loop of the end of every graph evaluated (for the summary and progress).
class RunObserver {
 public:
  // `line`: the graph as a line on its own (NautyInput::graph_line), when RunControl asks for it.
  virtual void result(std::int64_t graph, const Weights& weights, const WinnerFields& fields,
                      std::string_view line) = 0;
  // Called before the run stops, or with keep_going after the line "-" is written.
  virtual void failed(std::int64_t graph, const std::string& why) = 0;

 protected:
  ~RunObserver() = default;
};

// What the options ask of a run beyond its lines; the default is the plain run.
struct RunControl {
  // A graph that fails a test gets the line "-" and the run goes on; it then ends with
  // status_failed_test if any graph failed (reason empty: the observer had each one).
  bool keep_going = false;
  RunObserver* observer = nullptr;
  // Tells a read error of the input from its end; null for an input that cannot fail.
  const ReadFailure* input_failure = nullptr;
  // The weights, when the input does not begin with them.
  const Weights* weights = nullptr;
  // The input as nauty's graph6, sparse6 and incremental sparse6 lines (nauty_input.hpp).
  bool graph6 = false;
  // Each result line ends with the exact value of its graph (exact_value in winner_value.hpp).
  bool values = false;
  // The observer is given each graph as a line (for --worst).
  bool graph_lines = false;
};

// A whole evaluator run: standard input in, result lines out (run_pellux, run_morvane).
using EvaluatorRun = Outcome (*)(std::streambuf& in, std::ostream& out, const RunControl& control);

// The vertex counts a graph6 line may give before the header rule judges it: as many as one
// byte of N(n) holds, beyond the limits of both programs.
inline constexpr int nauty_vertex_bound = 62;

// The loop over one kind of input (GraphInput or NautyInput).
template <class Input, class Evaluate>
Outcome drive_input(Input& input, std::ostream& out, const RunControl& control,
                    Evaluate& evaluate) {
  const Outcome input_failed{status_io_failure, 0, "the input could not be read"};
  const Outcome output_failed{status_io_failure, 0, "the output could not be written"};
  Weights weights;
  if (control.weights != nullptr) {
    weights = *control.weights;
  } else {
    const InputStatus first = input.weights(weights);
    if (first == InputStatus::end) return {};
    if (first == InputStatus::failed) return input_failed;
    if (first == InputStatus::fault) return {status_bad_input, 0, "weights: " + input.fault()};
  }
  Graph graph;
  bool any_failed = false;
  FlushClock clock;
  for (;;) {
    if (const int signal = stop_signal())
      return {128 + signal, input.position(), "stopped by signal " + std::to_string(signal)};
    const InputStatus status = input.next(graph);
    if (status == InputStatus::end)
      return any_failed ? Outcome{status_failed_test, 0, {}} : Outcome{};
    if (status == InputStatus::failed) return input_failed;
    if (status == InputStatus::fault) return {status_bad_input, input.position(), input.fault()};
    std::string why;
    WinnerFields fields;
    if (evaluate(graph, weights, fields, why)) {
      if (control.observer != nullptr) {
        const std::string line = control.graph_lines ? input.graph_line(graph) : std::string();
        control.observer->result(input.position(), weights, fields, line);
      }
    } else {
      if (control.keep_going) out << "-\n";
      if (control.observer != nullptr) control.observer->failed(input.position(), why);
      if (!control.keep_going) return {status_failed_test, input.position(), why};
      any_failed = true;
    }
    if (clock.due()) out.flush();
    if (!out) return output_failed;
  }
}

// `evaluate(const Graph&, const Weights&, WinnerFields&, std::string& why)` writes the graph's
// result line and returns true with the line's fields, or returns false with `why` set when a
// test fails (nothing written).
template <class Evaluate>
Outcome drive(std::streambuf& in, std::ostream& out, HeaderRule rule, const RunControl& control,
              Evaluate&& evaluate) {
  if (control.graph6) {
    NautyInput input(in, rule, nauty_vertex_bound, control.input_failure);
    return drive_input(input, out, control, evaluate);
  }
  GraphInput input(in, rule, control.input_failure);
  return drive_input(input, out, control, evaluate);
}

}  // namespace common
