// The evaluators' shared `main`; see evaluator_program.hpp.
#include "common/evaluator_program.hpp"

#include <cstring>
#include <iostream>

#include "common/fd_input.hpp"
#include "common/standard_output.hpp"
#include "common/stop_signals.hpp"

namespace {

Outcome stream_failure(const char* stream, int error) {
  return {status_io_failure, 0, std::string(stream) + ": " + std::strerror(error)};
}

}  // namespace

void write_explanation(const char* name, const Outcome& outcome, std::ostream& err) {
  // One piece, so that an unbuffered stream writes the line at once.
  std::string line = std::string(name) + ": ";
  if (outcome.graph > 0) line += "graph " + std::to_string(outcome.graph) + ": ";
  err << line + outcome.reason + '\n';
}

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run) {
  common::StandardOutput output;
  Options options;
  Outcome outcome;
  if (const auto status = parse_command_line(argc, argv, info, options, std::cout, std::cerr)) {
    outcome.status = *status;
  } else {
    common::install_stop_handlers();
    common::FdInput input({0}, &output.buffer());
    outcome = run(input, std::cout);
    if (input.failed()) outcome = stream_failure("standard input", input.error());
  }
  // The finished lines go out before anything else happens, a stop signal included.
  const bool written = output.finish();
  if (const int signal = common::stop_signal()) common::end_by_signal(signal);
  if (!written) outcome = stream_failure("standard output", output.buffer().error());
  if (options.explain && !outcome.reason.empty()) write_explanation(info.name, outcome, std::cerr);
  return outcome.status;
}
