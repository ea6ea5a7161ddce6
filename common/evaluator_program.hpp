// The whole `main` of an evaluator: options, the run over standard input, and with --explain
// one line on standard error naming the graph and the reason when the run ends with 1 or 2.
#pragma once

#include <ostream>
#include <streambuf>

#include "common/command_line.hpp"
#include "common/evaluator_driver.hpp"

namespace common {

// One line, `<name>: graph <position>: <reason>`, or `<name>: <reason>` for the weights.
void write_explanation(const char* name, const Outcome& outcome, std::ostream& err);

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run);

}  // namespace common
