// A stream buffer over a sequence of sources read one after another as one input, with
// read(2): each source is opened when its turn comes and closed at its end; EINTR and EAGAIN
// are waited through (poll), a failed open or read is recorded with its errno and ends the
// input, and the end of the last source is the end of the input.
//
// Before it would block waiting for data, the buffer flushes its tied output (like a tied
// stream), so every line already computed is out while the program waits. Once a stop signal
// (stop_signals.hpp) is received, the next read, or the wait it interrupts, ends the input as
// a failure with EINTR.
#pragma once

#include <cstddef>
#include <streambuf>
#include <utility>
#include <vector>

#include "common/evaluator/read_failure.hpp"

namespace common {

// Where the input comes from: `count()` sources, opened one at a time.
class InputSources {
 public:
  virtual std::size_t count() const = 0;
  // Source `index` as a descriptor to read, or -1 with errno set.
  virtual int open(std::size_t index) = 0;
  // The end of source `index`, with the descriptor open() gave.
  virtual void close(std::size_t index, int fd) = 0;

 protected:
  ~InputSources() = default;
};

// Descriptors that are open already, each its own source; they stay open (the caller owns them).
class OpenDescriptors final : public InputSources {
 public:
  explicit OpenDescriptors(std::vector<int> fds) : fds_(std::move(fds)) {}
  std::size_t count() const override { return fds_.size(); }
  int open(std::size_t index) override { return fds_[index]; }
  void close(std::size_t, int) override {}

 private:
  std::vector<int> fds_;
};

class FdInput : public std::streambuf, public ReadFailure {
 public:
  // `sources` are read in order; they must outlive this buffer.
  explicit FdInput(InputSources& sources, std::streambuf* tie = nullptr);
  ~FdInput() override;
  FdInput(const FdInput&) = delete;
  FdInput& operator=(const FdInput&) = delete;

  // The errno of the failed open or read, or 0 when none failed.
  int error() const { return error_; }
  bool failed() const override { return error_ != 0; }
  // Whether the failure was that of opening a source.
  bool open_failed() const { return open_failed_; }

  // The index of the source being read (of the failed one after a failure).
  std::size_t source() const { return current_; }

 protected:
  int_type underflow() override;

 private:
  // One read(2) into the buffer: the byte count (0 at the end of this descriptor), or -1 with
  // error_ set.
  long read_some(int fd);
  // Flushes the tie and waits until `fd` is readable; false when a stop signal came first.
  bool wait_readable(int fd);

  InputSources* sources_;
  std::size_t current_ = 0;
  int fd_ = -1;  // of source current_ once opened
  std::streambuf* tie_;
  int error_ = 0;
  bool open_failed_ = false;
  std::vector<char> buffer_;
};

}  // namespace common
