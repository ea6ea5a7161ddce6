// Standard output of a program as whole lines written with write(2) (line_output.hpp): while
// this object lives, std::cout writes into its buffer. A program ends with finish(), whose
// failure (a full disk, a closed descriptor) is the exit status status_io_failure.
//
// Standard error cannot change the status: SIGPIPE is ignored while this object lives, so that
// a closed pipe on standard error loses the diagnostics and nothing else. A reader of standard
// output that has gone still ends the program as SIGPIPE's default action would (status 141),
// unless SIGPIPE was ignored when the program started (then the write fails with EPIPE).
#pragma once

#include <csignal>
#include <iostream>

#include "common/program/line_output.hpp"

namespace common {

class StandardOutput {
 public:
  StandardOutput() : previous_(std::cout.rdbuf(&buffer_)) {
    struct sigaction before {};
    if (sigaction(SIGPIPE, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
      std::signal(SIGPIPE, SIG_IGN);
      buffer_.end_by_sigpipe();
    }
  }
  ~StandardOutput() {
    buffer_.finish();
    std::cout.rdbuf(previous_);
  }
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  LineOutput& buffer() { return buffer_; }

  // Writes everything held; false when this or any earlier write failed.
  bool finish() { return buffer_.finish(); }

 private:
  LineOutput buffer_{1};
  std::streambuf* previous_;
};

}  // namespace common
