// Whole-file writes through a temporary name; see whole_file.hpp.
#include "common/evaluator/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace common {

namespace {

// Writes all of `text` to `fd`, through EINTR and short writes.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

bool write_whole_file(const std::string& path, std::string_view text, int& error) {
  std::string name = path + ".XXXXXX";
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = errno;
    return false;
  }
  // mkstemp makes the file 0600; a result file is read like any other.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool done = ::fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, text);
  if (!done) error = errno;
  if (::close(fd) != 0 && done) {
    error = errno;
    done = false;
  }
  if (done && std::rename(temp.data(), path.c_str()) != 0) {
    error = errno;
    done = false;
  }
  if (!done) ::unlink(temp.data());
  return done;
}

}  // namespace common
