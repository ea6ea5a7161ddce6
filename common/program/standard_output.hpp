// Standard output of a program as whole lines written with write(2) (line_output.hpp): while
// this object lives, std::cout writes into its buffer. A program ends with finish(), whose
// failure (a full disk, a closed descriptor) is the exit status status_io_failure.
#pragma once

#include <iostream>

#include "common/program/line_output.hpp"

namespace common {

class StandardOutput {
 public:
  StandardOutput() : previous_(std::cout.rdbuf(&buffer_)) {}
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
