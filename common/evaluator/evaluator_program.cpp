// The evaluators' shared `main`; see evaluator_program.hpp.
#include "common/evaluator/evaluator_program.hpp"

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "common/evaluator/fd_input.hpp"
#include "common/evaluator/input_files.hpp"
#include "common/evaluator/run_reports.hpp"
#include "common/evaluator/stop_signals.hpp"
#include "common/program/standard_output.hpp"

namespace common {

namespace {

Outcome stream_failure(const char* stream, int error) {
  return {status_io_failure, 0, std::string(stream) + ": " + std::strerror(error)};
}

}  // namespace

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run) {
  StandardOutput output;
  Options options;
  if (const auto status = parse_command_line(argc, argv, info, options, std::cout, std::cerr)) {
    if (output.finish()) return *status;
    if (options.explain)
      write_explanation(info.name, stream_failure("standard output", output.buffer().error()),
                        std::cerr);
    return status_io_failure;
  }
  // The progress line is rewritten in place only when result lines cannot land on it.
  const bool in_place = isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) != 1;
  RunReports reports(info, options, std::cout, std::cerr, in_place, RunReports::Clock::now());
  const InputFiles files(info.name, options.files, std::cerr);
  if (!files.ok()) {
    // The file was named already; the run ends before it begins.
    reports.finish({status_io_failure, 0, {}}, {Stop::Cause::read_error, 0, true},
                   RunReports::Clock::now());
    return status_io_failure;
  }
  install_stop_handlers();
  FdInput input(files.fds(), &output.buffer());
  const RunControl control{options.keep_going, &reports, &input};
  Outcome outcome = run(input, std::cout, control);
  if (input.failed())
    outcome = stream_failure(files.source_name(input.source()).c_str(), input.error());
  // Every finished line goes out before anything else happens, a stop signal included.
  const bool written = output.finish();
  if (const int signal = stop_signal()) {
    // The last progress report and the summary of the graphs done, then the signal.
    reports.finish({outcome.status, 0, {}}, run_stop(outcome, input.error(), signal),
                   RunReports::Clock::now());
    end_by_signal(signal);
  }
  const Stop stop = run_stop(outcome, input.error(), 0);
  if (!written) outcome = stream_failure("standard output", output.buffer().error());
  reports.finish(outcome, stop, RunReports::Clock::now());
  return outcome.status;
}

}  // namespace common
