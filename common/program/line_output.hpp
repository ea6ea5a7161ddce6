// A stream buffer that writes to a file descriptor with write(2) and only ever whole lines:
// when the buffer fills and on sync (flush), it writes up to the last newline and keeps the
// unfinished line. Partial writes and EINTR are written through, EAGAIN waited through (poll).
//
// The first failed write is recorded with its errno; from then on nothing more is written, and
// every further output fails, so a stream on this buffer goes bad at its next write.
#pragma once

#include <streambuf>
#include <vector>

namespace common {

class LineOutput : public std::streambuf {
 public:
  explicit LineOutput(int fd);
  ~LineOutput() override;

  // Writes everything held, an unfinished last line included; false once a write has failed.
  bool finish();

  // The errno of the failed write, or 0 when none failed.
  int error() const { return error_; }
  bool failed() const { return error_ != 0; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes the held bytes up to the last newline, or all of them with `all`.
  bool flush_held(bool all);
  bool write_all(const char* data, std::size_t size);
  void fail(int error);

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

}  // namespace common
