// The evaluators' shared `main`; see evaluator_program.hpp.
#include "common/evaluator_program.hpp"

#include <iostream>

namespace common {

void write_explanation(const char* name, const Outcome& outcome, std::ostream& err) {
  err << name << ": ";
  if (outcome.graph > 0) err << "graph " << outcome.graph << ": ";
  err << outcome.reason << '\n';
}

std::string evaluator_usage(const char* name, const char* reads, const char* statuses) {
  return std::string("Usage: ") + name + " [--explain] [--help | --version]\n" +
         "\n"
         "Reads four weights, x_weight0 y_weight0 x_weight1 y_weight1, then graphs, each as a "
         "vertex\n"
         "count n, an edge count m and m edges u v with 0 <= u, v < n" +
         reads +
         "\n"
         "  --explain  when the run ends with status 1 or 2, write one line to standard error\n"
         "             naming the graph (1-based position) and the reason\n"
         "\n"
         "Exit status: 0 at the end of input; 1 for bad input (a malformed or out-of-range "
         "token,\n"
         "fewer than four weights, a cut-short graph, " +
         statuses;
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
