// The FILE operands of an evaluator opened as descriptors, to be read in order as one input
// (fd_input.hpp); "-" is standard input, and no operand at all means standard input alone.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace common {

class InputFiles {
 public:
  // Opens every file; on the first that cannot be opened, writes `<name>: <file>: <error>`
  // to `err`, and ok() is false (the files opened before it are closed again).
  InputFiles(const char* name, const std::vector<std::string>& files, std::ostream& err);
  ~InputFiles();
  InputFiles(const InputFiles&) = delete;
  InputFiles& operator=(const InputFiles&) = delete;

  bool ok() const { return ok_; }
  const std::vector<int>& fds() const { return fds_; }

  // What to call source `index` of fds() in a message: the file, or "standard input". File
  // names in messages are escaped (printable.hpp), here and when a file cannot be opened.
  std::string source_name(std::size_t index) const;

 private:
  std::vector<std::string> files_;
  std::vector<int> fds_;
  bool ok_ = true;
};

}  // namespace common
