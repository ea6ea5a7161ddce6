// The evaluators' shared `main`; see evaluator_program.hpp.
#include "common/evaluator_program.hpp"

#include <unistd.h>

#include <iostream>

#include "common/run_reports.hpp"

namespace common {

// Parses the options, runs the evaluator over standard input and reports its outcome; the exit
// status is the parser's if it gives one, otherwise the outcome's.
int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run) {
  Options options;
  if (const auto status = parse_command_line(argc, argv, info, options, std::cout, std::cerr))
    return *status;
  // Parsing that goes on has written nothing, so this still precedes the run's input and output.
  std::ios::sync_with_stdio(false);
  RunReports reports(info, options, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                     RunReports::Clock::now());
  const RunControl control{options.keep_going, &reports};
  const Outcome outcome = run(*std::cin.rdbuf(), std::cout, control);
  reports.finish(outcome, RunReports::Clock::now());
  return outcome.status;
}

}  // namespace common
