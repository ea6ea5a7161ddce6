// One fuzz input through an evaluator: whatever the bytes, the run must end with status 0, 1
// or 2 and write whole lines only; the sanitizers catch everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "common/evaluator_driver.hpp"

template <Outcome (*run)(std::streambuf&, std::ostream&)>
int fuzz_one(const std::uint8_t* data, std::size_t size) {
  std::stringbuf in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  const Outcome outcome = run(in, out);
  const std::string text = out.str();
  if (outcome.status < 0 || outcome.status > 2) std::abort();
  if (!text.empty() && text.back() != '\n') std::abort();
  if ((outcome.status == status_end) != outcome.reason.empty()) std::abort();
  return 0;
}
