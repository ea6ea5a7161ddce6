// The whole `main` of an evaluator: options, the run over standard input, and the reports the
// options ask for on standard error (run_reports.hpp).
#pragma once

#include "common/command_line.hpp"
#include "common/evaluator_driver.hpp"

namespace common {

int evaluator_main(int argc, const char* const* argv, const ProgramInfo& info, EvaluatorRun run);

}  // namespace common
