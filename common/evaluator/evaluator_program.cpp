// The evaluators' shared `main`; see evaluator_program.hpp.
#include "common/evaluator/evaluator_program.hpp"

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <optional>

#include "common/evaluator/fd_input.hpp"
#include "common/evaluator/highway_target.hpp"
#include "common/evaluator/input_files.hpp"
#include "common/evaluator/run_reports.hpp"
#include "common/evaluator/stop_signals.hpp"
#include "common/program/printable.hpp"
#include "common/program/standard_output.hpp"

namespace common {

namespace {

Outcome stream_failure(const char* stream, int error) {
  return {status_io_failure, 0, std::string(stream) + ": " + std::strerror(error)};
}

// The weights of --weights=TEXT, or a usage error (one line on `err`, status 1).
std::optional<int> weights_option(const ProgramInfo& info, const Options& options, Weights& weights,
                                  std::ostream& err) {
  std::string why;
  if (!options.weights || parse_weights(*options.weights, weights, why)) return std::nullopt;
  err << info.name << ": --weights='" << printable(*options.weights) << "': " << printable(why)
      << " (see " << info.name << " --help)\n";
  return status_bad_input;
}

}  // namespace

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run) {
  // First, before anything can block (a write of --help, the wait for a FIFO's writer).
  install_stop_handlers();
  StandardOutput output;
  output.buffer().give_up_when(stop_grace_over);
  Options options;
  // --help and --version are answered whatever SMALL_GRAPH_SUITE_TARGET says; a run needs a
  // target that this processor supports.
  std::optional<int> status = parse_command_line(argc, argv, info, options, std::cout, std::cerr);
  Weights weights;
  if (!status) status = weights_option(info, options, weights, std::cerr);
  if (!status) status = pin_highway_target_from_environment(info.name, std::cerr);
  if (status) {
    const bool written = output.finish();
    if (const int signal = stop_signal()) end_by_signal(signal);
    if (written) return *status;
    if (options.explain)
      write_explanation(info.name, stream_failure("standard output", output.buffer().error()),
                        std::cerr);
    return status_io_failure;
  }
  // The progress line is rewritten in place only when result lines cannot land on it.
  const bool in_place = isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) != 1;
  RunReports reports(info, options, std::cout, std::cerr, in_place, RunReports::Clock::now(),
                     &output.buffer());
  InputFiles files(options.files);
  FdInput input(files, &output.buffer());
  RunControl control{options.keep_going, &reports, &input};
  if (options.weights) control.weights = &weights;
  control.graph6 = options.graph6;
  control.values = options.values;
  control.graph_lines = options.worst.has_value();
  Outcome outcome = run(input, std::cout, control);
  std::string unopened;
  if (input.failed()) {
    outcome = stream_failure(files.source_name(input.source()).c_str(), input.error());
    // A FILE that cannot be opened is named whatever the options, when it is reached.
    if (input.open_failed()) outcome.reason.swap(unopened);
  }
  // Every finished line goes out before anything else happens, a stop signal included.
  const bool written = output.finish();
  if (!unopened.empty()) reports.say(unopened);
  const bool worst_kept = reports.keep_worst();
  if (const int signal = stop_signal()) {
    // The last progress report and the summary of the lines written, then the signal.
    reports.finish({outcome.status, 0, {}},
                   run_stop(outcome, input.error(), output.buffer().error(), signal),
                   RunReports::Clock::now());
    end_by_signal(signal);
  }
  const Stop stop = run_stop(outcome, input.error(), output.buffer().error(), 0);
  if (!written) outcome = stream_failure("standard output", output.buffer().error());
  reports.finish(outcome, stop, RunReports::Clock::now());
  // The lines are all out, but the run's answer is not where it was asked to go.
  return worst_kept ? outcome.status : status_io_failure;
}

}  // namespace common
