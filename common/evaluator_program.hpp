// The whole `main` of an evaluator: options, the run over standard input, and with --explain
// one line on standard error naming the graph and the reason when the run ends with 1 or 2,
// or the stream and the system's error text when it ends with 3 (standard input could not be
// read, or standard output not written, --help and --version included). A stop signal ends
// the process by that signal once every finished line is written.
#pragma once

#include <ostream>
#include <streambuf>

#include "common/command_line.hpp"
#include "common/evaluator_driver.hpp"

// One line, `<name>: graph <position>: <reason>`, or `<name>: <reason>` for the weights and
// the streams.
void write_explanation(const char* name, const Outcome& outcome, std::ostream& err);

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run);
