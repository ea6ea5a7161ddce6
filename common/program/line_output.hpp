// A stream buffer that writes to a file descriptor with write(2) and only ever whole lines:
// when the buffer fills and on sync (flush), it writes up to the last newline and keeps the
// unfinished line. Partial writes are written through, EAGAIN waited through (poll).
//
// Each write(2) to anything but a regular file is whole lines of at most PIPE_BUF bytes in all
// (a longer line goes alone), and such a write to a pipe or FIFO is atomic: it goes in whole or
// not at all. So when a signal interrupts a write blocked on a full pipe (EINTR), no part of a
// line has gone, and the writer may stop there without leaving a partial line. A regular file
// takes the whole buffer in one write, which no signal interrupts.
//
// An interrupted write is tried again, unless the test given to give_up_when() says to stop
// (the grace after a stop signal has run out, stop_signals.hpp): then the output ends there,
// failed with EINTR, and the lines it still held are lost.
//
// The first failed write is recorded with its errno; from then on nothing more is written, and
// every further output fails, so a stream on this buffer goes bad at its next write. EPIPE (the
// reader has gone) ends the process by SIGPIPE instead where end_by_sigpipe() was called.
//
// A regular file may take part of a write and then fail (a full disk, a file size limit): the
// file is then cut back to the end of its last whole line, with ftruncate, and the descriptor's
// offset set there, so that a later writer on it (the rest of a shell's `{ ...; } > file`)
// follows on without a gap. Only bytes this buffer wrote are cut, and only while they are the
// end of the file and lie past the size the file had when the buffer was made: never what was
// there before (a file opened with >> or <>, or at an offset by the shell), and never what
// another writer appended after them.
#pragma once

#include <sys/types.h>

#include <cstdint>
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

  // The lines written so far: the newlines among the bytes that write(2) took.
  std::int64_t lines_written() const { return lines_written_; }

  // When `stop()` is true, an interrupted write is not tried again.
  void give_up_when(bool (*stop)()) { give_up_ = stop; }

  // A write that fails with EPIPE ends the process by SIGPIPE with its default action (for a
  // program that ignores SIGPIPE so that standard error cannot raise it).
  void end_by_sigpipe() { end_by_sigpipe_ = true; }

 protected:
  int_type overflow(int_type c) override;
  // A run of bytes that fits what is left of the buffer is copied there at once (a result line,
  // nearly always); anything else goes through the base class, byte runs and overflow.
  std::streamsize xsputn(const char* s, std::streamsize count) override;
  int sync() override;

 private:
  // Writes the held bytes up to the last newline, or all of them with `all`.
  bool flush_held(bool all);
  bool write_all(const char* data, std::size_t size);
  void fail(int error);
  // After a failed write to a regular file: the file without the line it ends inside.
  void cut_unfinished_line();

  int fd_;
  int error_ = 0;
  bool regular_file_ = false;
  off_t size_at_start_ = 0;     // a regular file's size when the buffer was made
  std::size_t unfinished_ = 0;  // bytes written since the last newline written
  bool end_by_sigpipe_ = false;
  bool (*give_up_)() = nullptr;
  std::int64_t lines_written_ = 0;
  std::vector<char> buffer_;
};

}  // namespace common
