// A stream buffer's get area read in place, for the readers that scan their input where it lies.
#pragma once

#include <cstddef>
#include <limits>
#include <streambuf>

namespace common {

// A member pointer named through a derived class reaches the protected accessors of any stream
// buffer.
struct GetArea : std::streambuf {
  static char* next(std::streambuf& in) { return (in.*&GetArea::gptr)(); }
  static char* end(std::streambuf& in) { return (in.*&GetArea::egptr)(); }
  // Precondition: 0 <= count <= end - next (gbump takes an int at a time).
  static void advance(std::streambuf& in, std::ptrdiff_t count) {
    constexpr std::ptrdiff_t step = std::numeric_limits<int>::max();
    for (; count > step; count -= step) (in.*&GetArea::gbump)(static_cast<int>(step));
    (in.*&GetArea::gbump)(static_cast<int>(count));
  }
};

}  // namespace common
