// libFuzzer entry for the nauty-line input of the evaluators (--graph6), through pellux: the
// first byte says whether the weights come as an argument (bit 0) or on the first line, the
// rest is the input. Every run must end with status 0, 1 or 2 and whole lines, and give what
// the text path gives on the direct reading of the same lines (tests/reference/nauty_lines.hpp):
// the same lines, the same status, at the same graph.
#include <cstdlib>

#include "graphlist/pellux.hpp"
#include "tests/reference/nauty_lines.hpp"
#include "tests/support/in_process.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool weights_given = (data[0] & 1) != 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const common::Weights weights{3, -1, 2, 5};
  common::RunControl control;
  control.keep_going = true;
  control.graph6 = true;
  if (weights_given) control.weights = &weights;
  const common::EvaluatorResult run = common::run_in_process(graphlist::run_pellux, input, control);
  if (run.outcome.status < 0 || run.outcome.status > 2) std::abort();
  if (!run.out.empty() && run.out.back() != '\n') std::abort();
  const common::ListedInput listed = common::listed_input(input, weights_given);
  control.graph6 = false;
  const common::EvaluatorResult text =
      common::run_in_process(graphlist::run_pellux, listed.text, control);
  if (text.out != run.out || text.outcome.status != run.outcome.status ||
      text.outcome.graph != run.outcome.graph)
    std::abort();
  return 0;
}
