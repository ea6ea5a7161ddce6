// The whole `main` of an evaluator: options, the run over standard input, and with --explain
// one line on standard error naming the graph and the reason when the run ends with 1 or 2.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "common/command_line.hpp"
#include "common/evaluator_driver.hpp"

namespace common {

// One line, `<name>: graph <position>: <reason>`, or `<name>: <reason>` for the weights.
void write_explanation(const char* name, const Outcome& outcome, std::ostream& err);

// The --help text of an evaluator. `reads` goes on from "... with 0 <= u, v < n" through the
// result line's fields and its newline; `statuses` goes on from "a cut-short graph, " through
// the end of the text. What both evaluators share is written once, here.
std::string evaluator_usage(const char* name, const char* reads, const char* statuses);

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run);

}  // namespace common
