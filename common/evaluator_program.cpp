// The evaluators' shared `main`; see evaluator_program.hpp.
#include "common/evaluator_program.hpp"

#include <iostream>

namespace common {

void write_explanation(const char* name, const Outcome& outcome, std::ostream& err) {
  err << name << ": ";
  if (outcome.graph > 0) err << "graph " << outcome.graph << ": ";
  err << outcome.reason << '\n';
}

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run) {
  Options options;
  if (const auto status = parse_command_line(argc, argv, info, options, std::cout, std::cerr))
    return *status;
  std::ios::sync_with_stdio(false);
  const Outcome outcome = run(*std::cin.rdbuf(), std::cout);
  if (options.explain && outcome.status != status_end) {
    std::cout.flush();
    write_explanation(info.name, outcome, std::cerr);
  }
  return outcome.status;
}

}  // namespace common
