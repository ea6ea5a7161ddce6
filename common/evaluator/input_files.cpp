// The FILE operands, opened one at a time; see input_files.hpp.
#include "common/evaluator/input_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "common/program/printable.hpp"

namespace common {

// Maps the FILE operands to descriptors, turning an empty list into a lone "-" so that count is at
// least 1 and the other methods need no case for it.
InputFiles::InputFiles(const std::vector<std::string>& files)
    : files_(files.empty() ? std::vector<std::string>{"-"} : files) {}

int InputFiles::open(std::size_t index) {
  if (files_[index] == "-") return STDIN_FILENO;
  return ::open(files_[index].c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

void InputFiles::close(std::size_t index, int fd) {
  // open made no descriptor for "-", so standard input is left open here.
  if (files_[index] != "-") ::close(fd);
}

std::string InputFiles::source_name(std::size_t index) const {
  // An index equal to count() is what FdInput::source() gives once every source has ended.
  if (index >= files_.size() || files_[index] == "-") return "standard input";
  return printable(files_[index]);
}

}  // namespace common
