// The whole `main` of an evaluator: options, the run over standard input, and the reports the
// options ask for on standard error (run_reports.hpp). A run is held to the Highway target that
// SMALL_GRAPH_SUITE_TARGET names, if set; a name refused is a usage error (highway_target.hpp).
// Status 3 when standard input cannot be
// read or standard output (--help and --version included) not written; --explain then names
// the stream and the system's error text. A FILE that cannot be opened is named when its turn
// comes, after the lines of the FILEs before it. A stop signal ends the process by that signal
// once every finished line that standard output takes within the grace is written
// (stop_signals.hpp). Nothing written to standard error changes the status.
#pragma once

#include "common/evaluator/evaluator_driver.hpp"
#include "common/program/command_line.hpp"

namespace common {

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run);

}  // namespace common
