// What an input that can fail tells the reader of its stream buffer: whether the end of its
// data was a read error rather than the end of the input.
#pragma once

namespace common {

class ReadFailure {
 public:
  virtual bool failed() const = 0;

 protected:
  ~ReadFailure() = default;
};

}  // namespace common
