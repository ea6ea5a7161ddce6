// The FILE operands of an evaluator, to be read in order as one input (fd_input.hpp); "-" is
// standard input, and no operand at all means standard input alone. Like cat, each FILE is
// opened only when its turn comes and closed at its end, so any number of them needs one
// descriptor at a time.
#pragma once

#include <string>
#include <vector>

#include "common/evaluator/fd_input.hpp"

namespace common {

class InputFiles final : public InputSources {
 public:
  explicit InputFiles(const std::vector<std::string>& files);

  std::size_t count() const override { return files_.size(); }

  // Opens FILE `index` without waiting: a FIFO that has no writer yet opens at once, and the
  // read then waits for one (so that a stop signal can end that wait).
  int open(std::size_t index) override;
  void close(std::size_t index, int fd) override;

  // What to call source `index` in a message: the file, or "standard input". File names in
  // messages are escaped (printable.hpp).
  std::string source_name(std::size_t index) const;

 private:
  std::vector<std::string> files_;
};

}  // namespace common
