// One fuzz input through an evaluator and its direct reference: whatever the bytes, the run must
// end with status 0, 1 or 2, write whole lines only, and agree with the reference to the byte;
// the sanitizers catch everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/evaluator/evaluator_driver.hpp"
#include "tests/support/in_process.hpp"

namespace common {

// `compare_with_reference(input)` says whether the reference is quick enough on this input.
template <EvaluatorRun fast, EvaluatorRun reference,
          bool (*compare_with_reference)(const std::string&)>
int fuzz_one(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const EvaluatorResult run = run_in_process(fast, input);
  if (run.outcome.status < 0 || run.outcome.status > 2) std::abort();
  if (!run.out.empty() && run.out.back() != '\n') std::abort();
  if ((run.outcome.status == status_end) != run.outcome.reason.empty()) std::abort();
  if (compare_with_reference(input)) {
    const EvaluatorResult slow = run_in_process(reference, input);
    if (slow.out != run.out || slow.outcome.status != run.outcome.status ||
        slow.outcome.graph != run.outcome.graph || slow.outcome.reason != run.outcome.reason)
      std::abort();
  }
  return 0;
}

}  // namespace common
