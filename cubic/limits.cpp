// The header rule of morvane: 4 <= n <= 14 and m = n + floor(n/2).
#include "cubic/limits.hpp"

namespace cubic {

std::string header_rule(int n, int m) {
  if (n < min_vertices || n > max_vertices) {
    return "vertex count " + std::to_string(n) + " is outside " + std::to_string(min_vertices) +
           " to " + std::to_string(max_vertices);
  }
  const int expected = n + n / 2;
  if (m != expected) {
    return "edge count " + std::to_string(m) + " does not fit " + std::to_string(n) +
           " vertices: it must be n + floor(n/2) = " + std::to_string(expected);
  }
  return "";
}

}  // namespace cubic
