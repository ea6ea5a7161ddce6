// A stream buffer over a sequence of file descriptors read one after another as one input,
// with read(2): EINTR and EAGAIN are waited through (poll), a read error is recorded with its
// errno and ends the input, and the end of the last descriptor is the end of the input.
//
// Before it would block waiting for data, the buffer flushes its tied output (like a tied
// stream), so every line already computed is out while the program waits. Once a stop signal
// (stop_signals.hpp) is received, the next read, or the wait it interrupts, ends the input as
// a failure with EINTR.
#pragma once

#include <cstddef>
#include <streambuf>
#include <vector>

#include "common/evaluator/read_failure.hpp"

namespace common {

class FdInput : public std::streambuf, public ReadFailure {
 public:
  // `fds` are read in order; they stay open (the caller owns them).
  explicit FdInput(std::vector<int> fds, std::streambuf* tie = nullptr);

  // The errno of the failed read, or 0 when none failed.
  int error() const { return error_; }
  bool failed() const override { return error_ != 0; }

  // The index in `fds` of the descriptor being read (of the failed one after a failure).
  std::size_t source() const { return current_; }

 protected:
  int_type underflow() override;

 private:
  // One read(2) into the buffer: the byte count (0 at the end of this descriptor), or -1 with
  // error_ set.
  long read_some(int fd);
  // Flushes the tie and waits until `fd` is readable; false when a stop signal came first.
  bool wait_readable(int fd);

  std::vector<int> fds_;
  std::size_t current_ = 0;
  std::streambuf* tie_;
  int error_ = 0;
  std::vector<char> buffer_;
};

}  // namespace common
