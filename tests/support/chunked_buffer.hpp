// A text handed out a few bytes at a time, as a pipe or a terminal would hand it: tokens and
// lines cut by the end of the get area, for tests of readers that read in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <streambuf>
#include <string>
#include <utility>

namespace common {

class ChunkedBuffer : public std::streambuf {
 public:
  // Pieces of 1 to `longest` bytes, their sizes drawn from `seed`.
  ChunkedBuffer(std::string text, std::uint64_t seed, std::size_t longest = 7)
      : text_(std::move(text)), rng_(seed), longest_(longest) {}

  // The bytes taken so far.
  std::size_t consumed() const { return handed_ - static_cast<std::size_t>(egptr() - gptr()); }

 protected:
  // Out of line, so that no call on another buffer is compiled as a guess at this one.
  [[gnu::noinline]] int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (handed_ == text_.size()) return traits_type::eof();
    const std::size_t size = std::min<std::size_t>(1 + rng_() % longest_, text_.size() - handed_);
    char* const at = text_.data() + handed_;
    handed_ += size;
    setg(at, at, at + size);
    return traits_type::to_int_type(*at);
  }

 private:
  std::string text_;
  std::mt19937_64 rng_;
  std::size_t longest_;
  std::size_t handed_ = 0;
};

}  // namespace common
