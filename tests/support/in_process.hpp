// An evaluator run in this process on a string, for tests and fuzz targets that compare runs.
#pragma once

#include <sstream>
#include <string>

#include "common/evaluator/evaluator_driver.hpp"

namespace common {

struct EvaluatorResult {
  std::string out;
  Outcome outcome;
};

inline EvaluatorResult run_in_process(EvaluatorRun run, const std::string& input,
                                      const RunControl& control = {}) {
  std::stringbuf in(input);
  std::ostringstream out;
  const Outcome outcome = run(in, out, control);
  return {out.str(), outcome};
}

}  // namespace common
