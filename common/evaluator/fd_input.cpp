// Reading a sequence of descriptors with poll and read(2); see fd_input.hpp.
#include "common/evaluator/fd_input.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/evaluator/stop_signals.hpp"

namespace common {

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 16;

// Whether a read of `fd` would return at once: data, the end, or an error. A failed poll
// says yes, and the read then tells.
bool ready_now(int fd) {
  pollfd entry{fd, POLLIN, 0};
  const int ready = poll(&entry, 1, 0);
  return ready != 0 && !(ready < 0 && errno == EINTR);
}

}  // namespace

FdInput::FdInput(InputSources& sources, std::streambuf* tie)
    : sources_(&sources), tie_(tie), buffer_(buffer_size) {}

FdInput::~FdInput() {
  if (fd_ >= 0) sources_->close(current_, fd_);
}

FdInput::int_type FdInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  while (current_ < sources_->count() && error_ == 0) {
    if (fd_ < 0) {
      if (stop_signal() != 0) {
        error_ = EINTR;
        break;
      }
      fd_ = sources_->open(current_);
      if (fd_ < 0) {
        error_ = errno;
        // An open that a stop signal interrupted is the stop, not a FILE that cannot be opened.
        open_failed_ = !(error_ == EINTR && stop_signal() != 0);
        break;
      }
    }
    const long count = read_some(fd_);
    if (count > 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
      return traits_type::to_int_type(buffer_[0]);
    }
    if (count == 0) {
      sources_->close(current_, fd_);
      fd_ = -1;
      ++current_;
    }
  }
  return traits_type::eof();
}

long FdInput::read_some(int fd) {
  for (;;) {
    if (stop_signal() != 0) {
      error_ = EINTR;
      return -1;
    }
    if (!ready_now(fd) && !wait_readable(fd)) {
      error_ = EINTR;
      return -1;
    }
    const ssize_t count = read(fd, buffer_.data(), buffer_.size());
    if (count >= 0) return static_cast<long>(count);
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    error_ = errno;
    return -1;
  }
}

bool FdInput::wait_readable(int fd) {
  if (tie_ != nullptr) tie_->pubsync();
  // The stop signals stay blocked from the check of the flag until ppoll unblocks them
  // atomically, so a signal in between cannot leave the wait blocked for ever.
  sigset_t unblocked;
  sigprocmask(SIG_BLOCK, &stop_signal_set(), &unblocked);
  bool stopped = stop_signal() != 0;
  while (!stopped) {
    pollfd entry{fd, POLLIN, 0};
    if (ppoll(&entry, 1, nullptr, &unblocked) >= 0 || errno != EINTR) break;
    stopped = stop_signal() != 0;
  }
  sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  return !stopped;
}

}  // namespace common
