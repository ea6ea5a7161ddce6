// Opening the FILE operands; see input_files.hpp.
#include "common/evaluator/input_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/program/printable.hpp"

namespace common {

InputFiles::InputFiles(const char* name, const std::vector<std::string>& files, std::ostream& err)
    : files_(files.empty() ? std::vector<std::string>{"-"} : files) {
  for (const std::string& file : files_) {
    const int fd = file == "-" ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      err << std::string(name) + ": " + printable(file) + ": " + std::strerror(errno) + '\n';
      ok_ = false;
      return;
    }
    fds_.push_back(fd);
  }
}

InputFiles::~InputFiles() {
  for (const int fd : fds_)
    if (fd != STDIN_FILENO) close(fd);
}

std::string InputFiles::source_name(std::size_t index) const {
  if (index >= files_.size() || files_[index] == "-") return "standard input";
  return printable(files_[index]);
}

}  // namespace common
